/*
 * Sends navigation commands to App::homeHandler and checks which pages are then in view and
 * whether the window's border is. A fresh stage with a catalogue and activity files is set up
 * before each test and each data row, and the commands are sent once the shell exists. Page
 * commands take effect at once, so their result is compared straight away, while opening an entry
 * first reads its activity files, so those tests wait for the shell to appear. What is visible is
 * reduced to a short text, which makes an unexpected extra page fail a comparison just as a
 * missing one does.
 */
#include "Catalogues.h"
#include "ContentFolder.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "media/ThreeDAnimation.h"
#include "nav/ActivityFileReader.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Index.h"
#include "nav/OsmiraImageScroller.h"
#include "nav/Shell.h"
#include "search/Search.h"
#include "util/Xml.h"

#include <QGraphicsPathItem>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

namespace {

// Which of the routed pieces are visible, as a short text such as "home border".
QString visibleParts()
{
    // The shell is dereferenced below without a check, so this may be called only once the stage
    // is ready.
    Shell* shell = Osmira3::shellObject;
    QStringList parts;
    // Names are added in the order of the calls below, and expected texts have to keep to it:
    // "shell tabs searchIcon", not "shell searchIcon tabs".
    const auto add = [&parts](const QString& name, const QGraphicsItem* item) {
        if (isShown(item))
            parts << name;
    };
    add(QStringLiteral("home"), Osmira3::homeObject);
    add(QStringLiteral("shell"), shell);
    add(QStringLiteral("tabs"), shell->display());
    add(QStringLiteral("index"), shell->index_mc());
    add(QStringLiteral("ax"), shell->axPage());
    add(QStringLiteral("help"), shell->helpPage());
    add(QStringLiteral("credits"), shell->creditsPage());
    add(QStringLiteral("searchIcon"), shell->newSearch());
    return parts.join(u' ');
}

// Makes the record of a click on the first region of the first system of the first module. The
// region supplies the value, node and id, the system the fields starting with prn, and the module
// those starting with pprn.
LinkRecord regionRecord(const QDomDocument& catalogue)
{
    // firstChildElement() gives a null element when nothing matches, and looking further from a
    // null element gives null again, so a missing level leads to empty ids instead of a crash.
    const QDomElement mod = catalogue.documentElement().firstChildElement(QStringLiteral("mod"));
    const QDomElement sys = mod.firstChildElement(QStringLiteral("sys"));
    const QDomElement reg = sys.firstChildElement(QStringLiteral("reg"));
    LinkRecord r;
    r.value = Xml::firstText(reg);
    // A QDomElement is a handle that shares the catalogue's data, so the record refers to the same
    // element as the document and not to a copy.
    r.node = reg;
    r.id = reg.attribute(QStringLiteral("id"));
    r.prnVal = Xml::firstText(sys);
    r.prnId = sys.attribute(QStringLiteral("id"));
    r.pprnVal = Xml::firstText(mod);
    r.pprnId = mod.attribute(QStringLiteral("id"));
    return r;
}

} // namespace

class TestRouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startsOnHomePage();
    void commands_data();
    void commands();
    void commandsFromEveryPage();
    void openingAnEntryShowsShellOnceFilesLoaded();
    void failedFileKeepsHomeInFront();
    void indexFromActivityHidesWithoutReset();
    void unknownCommandIgnored();
    void searchPageReplacedOnEveryRoute();

private:
    QString border() const;
    // Declared before the stage so that it is destroyed after it, the same order that cleanup()
    // follows by hand.
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestRouting::init()
{
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), Catalogues::twoModules);
    // The names join the entry's id, A_1_0, to the kind of activity. Opening the entry reads these
    // files, and failedFileKeepsHomeInFront shows that one missing file is enough to stop it.
    m_content->write(QStringLiteral("data/A_1_0_sr.xml"), Catalogues::selfReviewSet);
    m_content->write(QStringLiteral("data/A_1_0_quiz.xml"), Catalogues::quiz);
    m_content->write(QStringLiteral("data/A_1_0_lab.xml"), Catalogues::lab);
    m_stage = std::make_unique<TestStage>(m_content->path());
    // Waiting here lets the tests use appOjbect, homeObject and shellObject without null checks.
    QVERIFY(m_stage->waitUntilReady());
}

void TestRouting::cleanup()
{
    // The window goes before the folder it reads from.
    m_stage.reset();
    m_content.reset();
}

QString TestRouting::border() const
{
    // A hidden border is written as "-" and not as an empty text, because commandsFromEveryPage
    // uses an empty text for a border that is left as it was.
    return m_stage->main().border_mc()->isVisible() ? QStringLiteral("border")
                                                    : QStringLiteral("-");
}

void TestRouting::startsOnHomePage()
{
    QCOMPARE(visibleParts(), QStringLiteral("home"));
    QCOMPARE(border(), QStringLiteral("border"));
}

void TestRouting::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("expectedBorder");
    // From the home page; the search icon is a child of the shell, so it counts only with it.
    QTest::newRow("showShell") << App::SHOW_SHELL << QString() << "shell searchIcon"
                               << "-";
    QTest::newRow("toHome") << App::TO_HOME << QString() << "home"
                            << "border";
    // The border in this row and those below it is the one the home page had: these commands do
    // not touch it. The search icon is missing because these pages hide it, although the shell is
    // visible.
    QTest::newRow("onLaunchIndex") << App::ON_LAUNCH_INDEX << "index"
                                   << "shell index"
                                   << "border";
    QTest::newRow("onLaunchAnimation") << App::ON_LAUNCH_ANIMATION << "AX"
                                       << "shell ax"
                                       << "border";
    QTest::newRow("showHelp") << App::SHOW_HELP << QString() << "shell help"
                              << "border";
    QTest::newRow("showCredits") << App::SHOW_CREDITS << QString() << "shell credits"
                                 << "border";
}

void TestRouting::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, argument);
    QFETCH(QString, visible);
    QFETCH(QString, expectedBorder);
    // Each row has its own stage, so the command starts from the home page whatever the row before
    // it did.
    Osmira3::appOjbect->homeHandler(command, argument);
    QCOMPARE(visibleParts(), visible);
    QCOMPARE(border(), expectedBorder);
}

// Each page a command shows hides whatever page another command showed before it; the pages
// other than home and shell keep the border as they found it.
void TestRouting::commandsFromEveryPage()
{
    struct Route
    {
        QString command;
        QString argument;
        QString visible;
        // Empty: left as it was.
        QString border;
    };
    const QList<Route> routes = {
        {App::SHOW_SHELL, {}, "shell searchIcon", "-"},
        {App::TO_HOME, {}, "home", "border"},
        {App::ON_LAUNCH_INDEX, "index", "shell index", {}},
        {App::ON_LAUNCH_ANIMATION, "AX", "shell ax", {}},
        {App::SHOW_HELP, {}, "shell help", {}},
        {App::SHOW_CREDITS, {}, "shell credits", {}},
    };
    // Six routes give 36 pairs, including each command followed by itself. They share one window,
    // so leftovers from earlier pairs would show up as well.
    for (const Route& from : routes) {
        for (const Route& to : routes) {
            Osmira3::appOjbect->homeHandler(from.command, from.argument);
            QCOMPARE(visibleParts(), from.visible);
            // Read after the first command, because a page without a border of its own keeps what
            // that command left: showShell then showHelp gives "-", toHome then showHelp gives
            // "border".
            const QString before = border();
            Osmira3::appOjbect->homeHandler(to.command, to.argument);
            const QString step = from.command + QStringLiteral(" then ") + to.command;
            QVERIFY2(visibleParts() == to.visible,
                     qPrintable(step + QStringLiteral(": ") + visibleParts()));
            QVERIFY2(border() == (to.border.isEmpty() ? before : to.border), qPrintable(step));
        }
    }
}

void TestRouting::openingAnEntryShowsShellOnceFilesLoaded()
{
    App* app = Osmira3::appOjbect;
    // The command only starts the reading of the files; the shell comes forward later, from the
    // event loop.
    app->homeHandler(App::ON_MODULE_LINK_CLICK, QVariant::fromValue(regionRecord(app->xData())));
    // The home page stays in front until every activity file has arrived.
    QCOMPARE(visibleParts(), QStringLiteral("home"));
    QVERIFY(waitFor([] { return Osmira3::shellObject->isVisible(); }));
    QCOMPARE(visibleParts(), QStringLiteral("shell tabs searchIcon"));
    QCOMPARE(border(), QStringLiteral("-"));
    QCOMPARE(Osmira3::shellObject->display()->pos().y(), Shell::PAGE_Y);
    QCOMPARE(Osmira3::shellObject->whichLinkClicked(), QStringLiteral("Skeletal System"));
    QCOMPARE(Osmira3::shellObject->currentModule(), QStringLiteral("Human Cadaver"));

    app->homeHandler(App::TO_HOME);
    QCOMPARE(visibleParts(), QStringLiteral("home"));
    QCOMPARE(border(), QStringLiteral("border"));
}

void TestRouting::failedFileKeepsHomeInFront()
{
    // Removed after the stage became ready and still missed, since the activity files are read on
    // the click and not during start-up.
    QFile::remove(m_content->filePath(QStringLiteral("data/A_1_0_quiz.xml")));
    App* app = Osmira3::appOjbect;
    const LinkRecord record = regionRecord(app->xData());
    // The spy is attached before the command so that the signal cannot be missed. The reader is
    // found by its object name, which must stay "activityReader".
    QSignalSpy read(
        Osmira3::shellObject->findChild<ActivityFileReader*>(QStringLiteral("activityReader")),
        &ActivityFileReader::allRead);
    app->homeHandler(App::ON_MODULE_LINK_CLICK, QVariant::fromValue(record));
    QVERIFY(waitFor([&read] { return !read.isEmpty(); }));
    // allRead is sent even when a file could not be read; its first argument is then true.
    QCOMPARE(read.first().first().toBool(), true);
    // Lets reactions still queued run first, so that a shell shown by mistake would be seen by the
    // next check.
    QCoreApplication::processEvents();
    QCOMPARE(visibleParts(), QStringLiteral("home"));

    // A second click starts afresh and now succeeds.
    m_content->write(QStringLiteral("data/A_1_0_quiz.xml"), Catalogues::quiz);
    app->homeHandler(App::ON_MODULE_LINK_CLICK, QVariant::fromValue(record));
    QVERIFY(waitFor([] { return Osmira3::shellObject->isVisible(); }));
}

void TestRouting::indexFromActivityHidesWithoutReset()
{
    App* app = Osmira3::appOjbect;
    app->homeHandler(App::ON_MODULE_LINK_CLICK, QVariant::fromValue(regionRecord(app->xData())));
    QVERIFY(waitFor([] { return Osmira3::shellObject->isVisible(); }));
    app->homeHandler(App::ON_LAUNCH_INDEX, QStringLiteral("index"));
    QCOMPARE(visibleParts(), QStringLiteral("shell index"));
    // Hidden, not reset: the tab host still holds the entry.
    QCOMPARE(Osmira3::shellObject->display()->record().id, QStringLiteral("A_1_0"));
    // Opening the entry had hidden the border and the index leaves it alone, so it stays hidden,
    // unlike when the index is opened from the home page.
    QCOMPARE(border(), QStringLiteral("-"));
}

void TestRouting::unknownCommandIgnored()
{
    // Command names are compared with case, so this one matches none of them.
    Osmira3::appOjbect->homeHandler(QStringLiteral("showshell"));
    // Here the argument is text instead of a LinkRecord, and no entry may be opened from it.
    Osmira3::appOjbect->homeHandler(QStringLiteral("onModuleLinkClick"),
                                    QStringLiteral("no record"));
    QCOMPARE(visibleParts(), QStringLiteral("home"));
}

void TestRouting::searchPageReplacedOnEveryRoute()
{
    // The old page is used for its address alone; it may be gone after the command, so it must not
    // be dereferenced.
    const Search* before = Osmira3::shellObject->searchPage();
    Osmira3::appOjbect->homeHandler(App::SHOW_HELP);
    const Search* after = Osmira3::shellObject->searchPage();
    QVERIFY(after && after != before);
    // The new page has no parent item, so it is not drawn as part of the shell.
    QVERIFY(!after->parentItem());
}

QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
