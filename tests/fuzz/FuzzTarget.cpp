/*
 * Sets up the process-wide application for the harnesses and picks their sample content, the
 * environment taking precedence over the built-in path.
 */
#include "FuzzTarget.h"

#include "util/Clock.h"

#include <QApplication>

namespace FuzzTarget {

void startApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "osmira-fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    Clock::setSpeed(0);
}

QString sampleContent()
{
    const QString set = qEnvironmentVariable("OSMIRA_TEST_CONTENT");
    return set.isEmpty() ? QStringLiteral(OSMIRA_FUZZ_CONTENT) : set;
}

} // namespace FuzzTarget
