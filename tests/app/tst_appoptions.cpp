/*
 * Checks that AppOptions::takeOwnPlatform removes the application's platform option from argv and
 * puts its value in OSMIRA_PLATFORM, leaving other arguments in order. Qt Test runs the test once
 * for each row of the _data function, which lists the arguments, what must be left and the
 * expected platform.
 */
#include "app/AppOptions.h"

#include <QTest>
#include <vector>

// Qt's own "-platform" option must not swallow the application's.
class TestAppOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownPlatformTakenBeforeQt_data();
    void ownPlatformTakenBeforeQt();
};

void TestAppOptions::ownPlatformTakenBeforeQt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("platform");
    QTest::newRow("--platform android")
        << QStringList{"osmira", "--platform", "android", "--setting", "a=b"}
        << QStringList{"osmira", "--setting", "a=b"} << "android";
    QTest::newRow("-platform desktop")
        << QStringList{"osmira", "-platform", "desktop"} << QStringList{"osmira"} << "desktop";
    QTest::newRow("--platform=android") << QStringList{"osmira", "--platform=android", "x"}
                                        << QStringList{"osmira", "x"} << "android";
    // The same flag with a value meant for Qt: both words have to stay.
    QTest::newRow("Qt's own plugin stays for Qt")
        << QStringList{"osmira", "-platform", "offscreen"}
        << QStringList{"osmira", "-platform", "offscreen"} << "";
    QTest::newRow("flag without a value")
        << QStringList{"osmira", "--platform"} << QStringList{"osmira", "--platform"} << "";
}

void TestAppOptions::ownPlatformTakenBeforeQt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, left);
    QFETCH(QString, platform);
    // Cleared first so that a value set outside or by an earlier row cannot pass for this one's.
    qunsetenv("OSMIRA_PLATFORM");
    // Owns the characters argv points at, so it has to outlive the last read of argv.
    std::vector<QByteArray> storage;
    for (const QString& a : arguments)
        storage.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = AppOptions::takeOwnPlatform(int(arguments.size()), argv.data());
    QStringList after;
    for (int i = 0; i < argc; ++i)
        after << QString::fromUtf8(argv[size_t(i)]);
    QCOMPARE(after, left);
    // The closing null must move down too: the first row shrinks from five arguments to three, so
    // argv[3] is null.
    QCOMPARE(argv[size_t(argc)], nullptr);
    QCOMPARE(qEnvironmentVariable("OSMIRA_PLATFORM"), platform);
    qunsetenv("OSMIRA_PLATFORM");
}

QTEST_GUILESS_MAIN(TestAppOptions)
#include "tst_appoptions.moc"
