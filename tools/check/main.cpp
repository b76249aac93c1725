#include "ContentChecker.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

QString counted(qsizetype count, const char* noun)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(noun) +
           (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// osmira-check DIR: lists the faults of a content folder; status 0 clean, 1 faults, 2 misuse.
int main(int argc, char* argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: osmira-check DIR\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo(dir).isDir()) {
        err << "osmira-check: " << dir << " is not a folder\n";
        return 2;
    }
    ContentChecker checker(dir);
    const QList<Problem> problems = checker.checkAll();
    for (const Problem& problem : problems)
        out << problem.toString() << '\n';
    out << counted(checker.filesChecked(), "file") << " checked, "
        << counted(problems.size(), "problem") << '\n';
    return problems.isEmpty() ? 0 : 1;
}
