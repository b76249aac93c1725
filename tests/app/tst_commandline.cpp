/*
 * Starts the built program in child processes and checks its exit code, standard output and
 * standard error for help, version, a missing display, an unknown option and Qt's own -platform
 * option. Every test goes through run(), which hands back a Run, and builds on withoutDisplay(),
 * so the desktop session of the machine running the tests does not leak in. The expected exit
 * codes are 0 for success, 1 for no display and 2 for a usage error.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The installed program as a user starts it: a process of its own, with or without a display.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsWithoutDisplay_data();
    void printsWithoutDisplay();
    void missingDisplayIsOneLine_data();
    void missingDisplayIsOneLine();
    void usageError();
    void toolkitOptionsStillWork();
};

namespace {

struct Run
{
    // The defaults stand for failure: a program that hangs or never starts keeps -1 and CrashExit,
    // so the caller's comparison with NormalExit fails.
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// The environment of a shell without a display: no X, no Wayland, no platform override.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

Run run(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(OSMIRA_APP_BINARY), arguments);
    Run result;
    // False after 30 seconds, and also when the program could not be started at all.
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Waits for the killed child to end, so that the QProcess is not destroyed while its
        // process still runs.
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.status = process.exitStatus();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

} // namespace

void TestCommandLine::printsWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("pattern");
    // A plain dot does not match a line feed, hence (.|\n)* to span lines. The three options must
    // appear in this order.
    const QString help = QStringLiteral("^Usage: osmira \\[options\\]\\n(.|\\n)*--content "
                                        "<dir>(.|\\n)*--view-image <id>(.|\\n)*--version");
    const QString version = QStringLiteral("^osmira \\d+\\.\\d+\\.\\d+\\n$");
    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h") << QStringList{"-h"} << help;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-v") << QStringList{"-v"} << version;
    QTest::newRow("help among other options")
        << QStringList{"--content", "/nowhere", "--help"} << help;
}

void TestCommandLine::printsWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, pattern);
    const Run r = run(arguments, withoutDisplay());
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(QRegularExpression(pattern).match(r.out).hasMatch(), qPrintable(r.out));
    QCOMPARE(r.err, QString());
}

void TestCommandLine::missingDisplayIsOneLine_data()
{
    QTest::addColumn<QString>("display");
    // An empty string leaves DISPLAY unset instead of setting it to nothing.
    QTest::newRow("no display set") << QString();
    // A display number no server listens on.
    QTest::newRow("display unreachable") << QStringLiteral(":87");
}

void TestCommandLine::missingDisplayIsOneLine()
{
    QFETCH(QString, display);
    QProcessEnvironment environment = withoutDisplay();
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    const Run r = run({}, environment);
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 1);
    // Counting line feeds makes any further warning line on standard error fail the test.
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("osmira: cannot open a display")), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

void TestCommandLine::usageError()
{
    // The offscreen platform needs no display, so the run gets as far as the unknown option and
    // ends with 2, not with the 1 of a missing display.
    QProcessEnvironment offscreen = withoutDisplay();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run r = run({QStringLiteral("--no-such-option")}, offscreen);
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("no-such-option")), qPrintable(r.err));
}

void TestCommandLine::toolkitOptionsStillWork()
{
    // Qt's own -platform is known only once the application object has taken it.
    const Run r =
        run({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")},
            withoutDisplay());
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("osmira ")), qPrintable(r.out + r.err));
}

// The test itself gets by with a QCoreApplication, so it too can run without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
