#include "SoundServer.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTest>

// Pronunciations as a user hears them: a sound server of its own, and the image viewer pressed in
// a fresh process for every case.
class TestPronunciationSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyPressIsHeard_data();
    void everyPressIsHeard();
    void pressWhilePlaying_data();
    void pressWhilePlaying();

private:
    // How long a file sounds loud when the server's own player plays it.
    int referenceMs(const QString& name);

    SoundServer m_sound;
};

namespace {

const QString IMAGE = QStringLiteral("A2031");
// A sound counts as heard when this share of it is.
constexpr double HEARD = 0.8;
constexpr int SOUND_MS = 2500;
constexpr int GAP_MS = Recording::GAP_MS;

QString sound(const QString& name)
{
    return TestSupport::sampleContent() + QStringLiteral("/audio/") + name + QStringLiteral(".mp3");
}

} // namespace

void TestPronunciationSound::initTestCase()
{
    const QString problem = m_sound.start();
    if (m_sound.unavailable())
        QSKIP(qPrintable(problem));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

int TestPronunciationSound::referenceMs(const QString& name)
{
    return m_sound.reference(sound(name)).totalMs();
}

void TestPronunciationSound::everyPressIsHeard_data()
{
    // The presses of one start, in order; each row records its last press in a fresh process.
    const QStringList presses{QStringLiteral("s:Glabella"), QStringLiteral("s:Glabella"),
                              QStringLiteral("l:Glabella"), QStringLiteral("s:Maxilla")};
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("press");
    const char* names[] = {"the first sound since start", "the same structure again", "its label",
                           "another structure"};
    for (int i = 0; i < presses.size(); ++i) {
        QStringList before;
        for (int j = 0; j < i; ++j)
            before << presses.at(j) << QStringLiteral("w:%1").arg(SOUND_MS);
        QTest::newRow(names[i]) << before << presses.at(i);
    }
}

void TestPronunciationSound::everyPressIsHeard()
{
    QFETCH(QStringList, before);
    QFETCH(QString, press);
    const QString name = press.mid(2);
    const int expected = referenceMs(name);
    QVERIFY2(expected > 0, "the server's own player is not heard");

    QProcess driver;
    driver.setProcessEnvironment(m_sound.environment());
    driver.start(QStringLiteral(OSMIRA_PRONUNCIATION_DRIVER),
                 QStringList{TestSupport::sampleContent(), IMAGE} + before +
                     QStringList{QStringLiteral("g"), press, QStringLiteral("g")});
    QVERIFY(TestSupport::waitFor([&] { return driver.readAllStandardOutput().contains("ready"); },
                                 30000));
    QByteArray output;
    const Recording heard = m_sound.record(
        [&] {
            driver.write("\n");
            TestSupport::waitFor(
                [&] {
                    output += driver.readAllStandardOutput();
                    return output.contains("press " + press.toUtf8());
                },
                before.size() * SOUND_MS + 10000);
        },
        SOUND_MS);
    driver.write("\n");
    QVERIFY(driver.waitForFinished(10000));
    QVERIFY2(output.contains("press " + press.toUtf8()),
             qPrintable(QString::fromLocal8Bit(output + driver.readAllStandardError())));
    QVERIFY2(heard.totalMs() >= HEARD * expected,
             qPrintable(QStringLiteral("%1: %2 ms heard of %3 ms %4")
                            .arg(press)
                            .arg(heard.totalMs())
                            .arg(expected)
                            .arg(QString::fromLocal8Bit(driver.readAllStandardError()))));
}

void TestPronunciationSound::pressWhilePlaying_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // A long name, so that it would still sound at the end were it not stopped.
    QTest::newRow("another name") << "Supraorbital foramen"
                                  << "Orbit";
    QTest::newRow("the same name") << "Supraorbital foramen"
                                   << "Supraorbital foramen";
}

void TestPronunciationSound::pressWhilePlaying()
{
    // The first stops, the second is heard from its start to its end.
    QFETCH(QString, first);
    QFETCH(QString, second);
    const int firstMs = referenceMs(first);
    const int secondMs = referenceMs(second);
    constexpr int PLAYED_MS = 600;
    QVERIFY(firstMs > PLAYED_MS + GAP_MS);

    QProcess driver;
    driver.setProcessEnvironment(m_sound.environment());
    // The run's first sound plays out before the recording.
    driver.start(QStringLiteral(OSMIRA_PRONUNCIATION_DRIVER),
                 {TestSupport::sampleContent(), IMAGE, QStringLiteral("s:") + first,
                  QStringLiteral("w:%1").arg(SOUND_MS), QStringLiteral("g"),
                  QStringLiteral("s:") + first, QStringLiteral("w:%1").arg(PLAYED_MS),
                  QStringLiteral("s:") + second, QStringLiteral("g")});
    QVERIFY(TestSupport::waitFor([&] { return driver.readAllStandardOutput().contains("ready"); },
                                 30000));
    QTest::qWait(SOUND_MS + 500);
    const Recording heard = m_sound.record([&] { driver.write("\n"); }, PLAYED_MS + SOUND_MS);
    driver.write("\n");
    QVERIFY(driver.waitForFinished(10000));
    const QString figures = QStringLiteral("%1 ms heard, the last %2 ms; %3 alone is %4 ms")
                                .arg(heard.totalMs())
                                .arg(heard.lastStretchMs())
                                .arg(second)
                                .arg(secondMs);
    QVERIFY2(heard.lastStretchMs() >= HEARD * secondMs, qPrintable(figures));
    // Some of the first, then all of the second; not the rest of the first.
    QVERIFY2(heard.totalMs() >= secondMs + PLAYED_MS / 4, qPrintable(figures));
    QVERIFY2(heard.totalMs() < PLAYED_MS + secondMs + GAP_MS, qPrintable(figures));
}

QTEST_MAIN(TestPronunciationSound)
#include "tst_pronunciation_sound.moc"
