/*
 * Turns the command line and two environment variables into an AppOptions value, and supplies the
 * help and version texts. Qt has a -platform option of its own, so takeOwnPlatform() has to run
 * before the application object reads argv: it moves the values android and desktop into
 * OSMIRA_PLATFORM, where parse() finds them later. parse() checks the options one after another
 * and stops at the first fault with a message. defaultContentFolder() needs the application
 * object, because it looks beside the running binary.
 */
#include "AppOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Keeps the option objects as members, so parse() queries the same objects that were registered
// and no option name is spelled twice. parse() and helpText() each make their own instance and so
// see the same set.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption content{QStringLiteral("content"),
                               QStringLiteral("Read content from <dir>."), QStringLiteral("dir")};
    QCommandLineOption platform{QStringLiteral("platform"),
                                QStringLiteral("Behave as on <platform>: desktop or android."),
                                QStringLiteral("platform")};
    QCommandLineOption setting{QStringLiteral("setting"),
                               QStringLiteral("Set <key=value> for this run (repeatable)."),
                               QStringLiteral("key=value")};
    QCommandLineOption viewImage{QStringLiteral("view-image"),
                                 QStringLiteral("Show the image <id> on its own."),
                                 QStringLiteral("id")};
    QCommandLineOption assessment{
        QStringLiteral("assessment"),
        QStringLiteral("With --view-image: assessment mode showing hotspots <ids> (comma list)."),
        QStringLiteral("ids")};
    QCommandLineOption open{QStringLiteral("open"),
                            QStringLiteral("Open the catalogue entry <id> at start."),
                            QStringLiteral("id")};
    QCommandLineOption tab{QStringLiteral("tab"),
                           QStringLiteral("With --open: start on the <tab> quiz or lab."),
                           QStringLiteral("tab")};
    QCommandLineOption firstFrame{
        QStringLiteral("exit-after-first-frame"),
        QStringLiteral("Print \"first-frame\" once the first frame (the splash, or the image of "
                       "--view-image) is drawn, then quit; status 1 when that image cannot be "
                       "shown.")};
    QCommandLineOption readyFrame{
        QStringLiteral("exit-after-ready-frame"),
        QStringLiteral("Print \"first-frame\" at the first frame and \"ready-frame\" at the first "
                       "frame drawn once the home page is built and takes presses, then quit.")};
    QCommandLineOption image{QStringLiteral("image"),
                             QStringLiteral("With --open: start Self Review at row <n>."),
                             QStringLiteral("n")};
    QCommandLineOption search{QStringLiteral("search"),
                              QStringLiteral("Start at the search results for <term>."),
                              QStringLiteral("term")};
    QCommandLineOption module{
        QStringLiteral("module"),
        QStringLiteral("With --search: search the module <code> (default: the first module)."),
        QStringLiteral("code")};

    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the version and exit.")};

    Parser()
    {
        // Help and version are our own options: the parser's would need the application object.
        parser.addOptions({content, platform, setting, viewImage, assessment, open, image, tab,
                           search, module, firstFrame, readyFrame, help, version});
    }
};

// The shell hands the search a term without its outer spaces; so does the command line.
QString trimSpaces(const QString& text)
{
    // Only the plain space is trimmed; tabs stay. For " heart  ", 8 characters long, begin stops
    // at 1 and end at 6, so mid(1, 5) gives "heart". Text made only of spaces moves begin up to
    // end and gives an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// Whatever is not "android", the empty string included, counts as desktop, so unknown names have
// to be refused before this call.
Platform::Kind platformFrom(const QString& name)
{
    return name.compare(u"android", Qt::CaseInsensitive) == 0 ? Platform::Kind::Android
                                                              : Platform::Kind::Desktop;
}

} // namespace

// On failure the result is empty and *error holds the message, so error must not be null. The
// first argument is taken as the program name, as QCommandLineParser expects.
std::optional<AppOptions> AppOptions::parse(const QStringList& arguments, QString* error)
{
    Parser p;
    // QCommandLineParser::parse() reports a fault through its return value, where process() would
    // print it and end the program.
    if (!p.parser.parse(arguments)) {
        *error = p.parser.errorText();
        return std::nullopt;
    }
    AppOptions o;
    o.help = p.parser.isSet(p.help);
    o.version = p.parser.isSet(p.version);
    o.contentFolder = p.parser.value(p.content);
    // The option overrides the environment: OSMIRA_PLATFORM=android with --platform desktop gives
    // desktop. The check below covers both sources, and an empty value passes it and means
    // desktop.
    QString platform = qEnvironmentVariable("OSMIRA_PLATFORM");
    if (p.parser.isSet(p.platform))
        platform = p.parser.value(p.platform);
    if (!platform.isEmpty() && platform != u"android" && platform != u"desktop") {
        *error = QStringLiteral("unknown platform: %1 (use desktop or android)").arg(platform);
        return std::nullopt;
    }
    o.platform = platformFrom(platform);
    const QStringList settings = p.parser.values(p.setting);
    for (const QString& s : settings) {
        const qsizetype eq = s.indexOf(u'=');
        // Refuses both a missing "=" (-1) and an empty key (0). Only the first "=" splits, so
        // "a=b=c" sets a to "b=c", and "a=" sets an empty value.
        if (eq <= 0) {
            *error = QStringLiteral("--setting needs key=value: %1").arg(s);
            return std::nullopt;
        }
        o.settings.insert(s.left(eq), s.mid(eq + 1));
    }
    o.viewImage = p.parser.value(p.viewImage);
    // Empty parts are dropped, so "3,,7," yields "3" and "7".
    if (p.parser.isSet(p.assessment))
        o.assessmentHotspots = p.parser.value(p.assessment).split(u',', Qt::SkipEmptyParts);
    o.openEntry = p.parser.value(p.open);
    o.exitAfterFirstFrame = p.parser.isSet(p.firstFrame);
    o.exitAfterReadyFrame = p.parser.isSet(p.readyFrame);
    if (p.parser.isSet(p.image)) {
        bool ok = false;
        const int n = p.parser.value(p.image).toInt(&ok);
        // toInt() returns 0 for text that is no number, so ok is what tells a bad value from row
        // 0.
        if (!ok || n < 0) {
            *error = QStringLiteral("--image needs a row number from 0");
            return std::nullopt;
        }
        o.openImage = n;
    }
    if (o.openImage && o.openEntry.isEmpty()) {
        *error = QStringLiteral("--image needs --open");
        return std::nullopt;
    }
    o.openTab = p.parser.value(p.tab);
    // Tests isSet() and not the text, so an empty value as in "--tab=" is refused too.
    if (p.parser.isSet(p.tab) && o.openTab != u"quiz" && o.openTab != u"lab") {
        *error = QStringLiteral("unknown tab: %1 (use quiz or lab)").arg(o.openTab);
        return std::nullopt;
    }
    if (!o.openTab.isEmpty() && o.openEntry.isEmpty()) {
        *error = QStringLiteral("--tab needs --open");
        return std::nullopt;
    }
    if (p.parser.isSet(p.search)) {
        o.searchTerm = trimSpaces(p.parser.value(p.search));
        // Checked after trimming, so a term of spaces alone is refused. From here on an empty
        // searchTerm can only mean that --search was not given, which the --module check relies
        // on.
        if (o.searchTerm.isEmpty()) {
            *error = QStringLiteral("--search needs a term");
            return std::nullopt;
        }
        if (!o.openEntry.isEmpty()) {
            *error = QStringLiteral("--search and --open cannot be given together");
            return std::nullopt;
        }
    }
    o.searchModule = p.parser.value(p.module);
    if (p.parser.isSet(p.module) && o.searchTerm.isEmpty()) {
        *error = QStringLiteral("--module needs --search");
        return std::nullopt;
    }
    return o;
}

QString AppOptions::helpText()
{
    Parser p;
    // If the text had no line break, indexOf() would give -1 and mid(0) would keep all of it.
    QString options = p.parser.helpText();
    // The parser's text begins with a usage line naming the executable; ours names the program.
    options = options.mid(options.indexOf(u'\n') + 1).trimmed();
    return QStringLiteral("Usage: osmira [options]\n"
                          "Osmira, a study tool for the anatomy lab: labelled photographs of "
                          "specimens with\n"
                          "spoken structure names, quizzes, lab practicals, animations and "
                          "rotations.\n\n") +
           options +
           QStringLiteral("\n\nEnvironment:\n"
                          "  OSMIRA_CONTENT   Content folder when --content is not given.\n"
                          "  OSMIRA_PLATFORM  Platform when --platform is not given.\n");
}

QString AppOptions::versionText()
{
    // The macro must expand to a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("osmira " OSMIRA_VERSION "\n");
}

// Rewrites argv in place and returns the new argument count, which the caller must use from then
// on. With "osmira --platform android --tab quiz" the count falls from 5 to 3 and argv holds
// osmira, --tab, quiz and a null. "-platform xcb" stays where it is for Qt. If several values
// match, the last one wins, and it also replaces a value already in the environment.
int AppOptions::takeOwnPlatform(int argc, char* argv[])
{
    const auto own = [](QByteArrayView value) { return value == "android" || value == "desktop"; };
    // Returns the value of a one-piece argument such as "--platform=android", or an empty view
    // when the argument is something else or names a platform of Qt's.
    const auto joined = [&own](QByteArrayView argument) -> QByteArrayView {
        for (QByteArrayView prefix :
             {QByteArrayView("--platform="), QByteArrayView("-platform=")}) {
            if (argument.startsWith(prefix) && own(argument.sliced(prefix.size())))
                return argument.sliced(prefix.size());
        }
        return {};
    };
    // Write position for the arguments that stay. It starts after the program name and never
    // passes i, so no unread entry is overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        const bool flag = argument == "--platform" || argument == "-platform";
        // The bounds test leaves a trailing "--platform" without a value in argv. On a match, ++i
        // below also skips the value.
        if (flag && i + 1 < argc && own(argv[i + 1])) {
            qputenv("OSMIRA_PLATFORM", argv[++i]);
        } else if (const QByteArrayView value = joined(argument); !value.isEmpty()) {
            qputenv("OSMIRA_PLATFORM", value.toByteArray());
        } else {
            argv[kept++] = argv[i];
        }
    }
    // Keeps the list null-terminated as main() receives it; kept is at most argc, the slot of the
    // original terminator.
    argv[kept] = nullptr;
    return kept;
}

QString AppOptions::defaultContentFolder()
{
    // A folder named in the environment wins and is returned as given, without a check that it
    // exists.
    const QString fromEnvironment = qEnvironmentVariable("OSMIRA_CONTENT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../" OSMIRA_CONTENT_INSTALL_DIR));
    // The installed folder counts only if it holds config.xml; otherwise the build folder is
    // returned unchecked. cleanPath() resolves the "..", so "/usr/bin/../x" becomes "/usr/x".
    if (QFileInfo::exists(installed + QStringLiteral("/config.xml")))
        return QDir::cleanPath(installed);
    return QStringLiteral(OSMIRA_CONTENT_BUILD_DIR);
}
