/*
 * Checks the command line, runs the checker over one folder and turns its result into printed
 * lines and an exit status. Misuse ends the run before a checker is built, with the message on
 * stderr. Problems and the closing count go to stdout.
 */
#include "ContentChecker.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace {

// Stages smaller than the application's minimum window, or absurdly large, are refused.
constexpr int SMALLEST_STAGE_WIDTH = 1024;
constexpr int SMALLEST_STAGE_HEIGHT = 768;
constexpr int LARGEST_STAGE_SIDE = 16384;

QString counted(qsizetype count, const char* noun)
{
    // A count of 1 gives "1 file", 0 gives "0 files".
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(noun) +
           (count == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QSizeF> stageSize(const QString& text)
{
    // At most five digits, so the conversion to int below cannot overflow.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    // Both limits are inclusive and the sides are not interchangeable: 1024x768 passes, 768x1024
    // fails on its width.
    if (w < SMALLEST_STAGE_WIDTH || h < SMALLEST_STAGE_HEIGHT || w > LARGEST_STAGE_SIDE ||
        h > LARGEST_STAGE_SIDE)
        return std::nullopt;
    return QSizeF(w, h);
}

} // namespace

// osmira-check [--stage WxH] DIR: lists the faults of a content folder; status 0 clean,
// 1 faults, 2 misuse.
int main(int argc, char* argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QSizeF stage(ViewerGeometry::STAGE_WIDTH, ViewerGeometry::STAGE_HEIGHT);
    // The option is recognised only ahead of the folder. With the folder first, the three
    // arguments stay as they are and end in the usage message.
    if (args.size() == 3 && args.first() == QLatin1String("--stage")) {
        const std::optional<QSizeF> size = stageSize(args.at(1));
        if (!size) {
            err << "osmira-check: --stage takes WIDTHxHEIGHT, at least 1024x768\n";
            return 2;
        }
        stage = *size;
        // Leaves DIR alone in the list, so that the count test below serves both forms.
        args = args.mid(2);
    }
    if (args.size() != 1) {
        err << "usage: osmira-check [--stage WIDTHxHEIGHT] DIR\n";
        return 2;
    }
    const QString dir = args.first();
    if (!QFileInfo(dir).isDir()) {
        err << "osmira-check: " << dir << " is not a folder\n";
        return 2;
    }
    ContentChecker checker(dir, ViewerGeometry(stage));
    const QList<Problem> problems = checker.checkAll();
    for (const Problem& problem : problems)
        out << problem.toString() << '\n';
    out << counted(checker.filesChecked(), "file") << " checked, "
        << counted(problems.size(), "problem") << '\n';
    return problems.isEmpty() ? 0 : 1;
}
