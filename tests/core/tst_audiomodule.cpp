/*
 * Plays sounds through the audio module's backend and checks that each one reports its end through
 * the callback once, or not at all after stop(). The callback's text carries the problem when a
 * file cannot be decoded. The last test runs a separate driver process and reads its output,
 * because it is about what is reported over a whole run.
 */
#include "ContentFolder.h"
#include "TestSupport.h"
#include "core/AudioBackend.h"

#include <QProcess>
#include <QTest>
#include <QUrl>

using namespace TestSupport;

class TestAudioModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moduleLoads();
    void soundEndsOnce();
    void stoppedSoundNeverReportsItsEnd();
    void undecodableFileEndsWithItsProblem();
    void problemReportedOncePerRun();
};

namespace {

QUrl sampleSound()
{
    return QUrl::fromLocalFile(sampleContent() + QStringLiteral("/audio/Acetabulum.mp3"));
}

} // namespace

void TestAudioModule::moduleLoads()
{
    AudioBackend* backend = AudioModule::backend();
    QVERIFY(backend);
    QVERIFY(backend->createPlayback());
}

void TestAudioModule::soundEndsOnce()
{
    // Played out, or failed where the machine has no sound device: either way it ends once.
    QVERIFY(AudioModule::backend());
    auto playback = AudioModule::backend()->createPlayback();
    int ends = 0;
    // The text is ignored, since an end with a problem counts here just as one without.
    playback->play(sampleSound(), [&ends](const QString&) { ++ends; });
    QVERIFY(waitFor([&ends] { return ends > 0; }, 10000));
    // The wait above returns at the first end; this extra time lets a second one show up in the
    // count.
    QTest::qWait(200);
    QCOMPARE(ends, 1);
}

void TestAudioModule::stoppedSoundNeverReportsItsEnd()
{
    QVERIFY(AudioModule::backend());
    auto playback = AudioModule::backend()->createPlayback();
    int ends = 0;
    playback->play(sampleSound(), [&ends](const QString&) { ++ends; });
    playback->stop();
    // The stop comes straight after the start, so a late callback gets half a second to arrive
    // before the count is read.
    QTest::qWait(500);
    QCOMPARE(ends, 0);
}

void TestAudioModule::undecodableFileEndsWithItsProblem()
{
    ContentFolder folder;
    // Repeated x bytes are no audio data, whatever the file name says.
    folder.write(QStringLiteral("audio/Broken.mp3"), QByteArray(4096, 'x'));
    QVERIFY(AudioModule::backend());
    auto playback = AudioModule::backend()->createPlayback();
    QStringList problems;
    playback->play(QUrl::fromLocalFile(folder.filePath(QStringLiteral("audio/Broken.mp3"))),
                   [&problems](const QString& problem) { problems << problem; });
    QVERIFY(waitFor([&problems] { return !problems.isEmpty(); }, 10000));
    QTest::qWait(200);
    QCOMPARE(problems.size(), 1);
    // The problem has to name the file, or nobody could tell which sound failed.
    QVERIFY2(problems.first().contains(QStringLiteral("Broken.mp3")), qPrintable(problems.first()));
}

// A process of its own starts with nothing reported yet, so problems met by the tests above cannot
// affect the count.
void TestAudioModule::problemReportedOncePerRun()
{
    // The viewer of a fresh process, its structure pressed three times: one line says why.
    ContentFolder folder;
    for (const char* file : {"data/A2031.xml", "images/A2031.svg", "images/A2031.jpg"})
        folder.copyFromSample(QString::fromLatin1(file));
    // Everything else is copied from the sample content; only this sound is broken.
    folder.write(QStringLiteral("audio/Glabella.mp3"), QByteArray(4096, 'x'));
    QProcess driver;
    driver.start(QStringLiteral(OSMIRA_PRONUNCIATION_DRIVER),
                 {folder.path(), QStringLiteral("A2031"), QStringLiteral("s:Glabella"),
                  QStringLiteral("w:1500"), QStringLiteral("s:Glabella"), QStringLiteral("w:1500"),
                  QStringLiteral("l:Glabella"), QStringLiteral("w:1500")});
    // False if the driver did not start or is still running after 30 seconds, so the output and
    // exit code below come from a finished run.
    QVERIFY(driver.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(driver.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(driver.readAllStandardError());
    QCOMPARE(driver.exitCode(), 0);
    QCOMPARE(out.count(QStringLiteral("press ")), 3);
    // Three presses but one line: the later failures have to stay silent.
    QCOMPARE(err.count(QStringLiteral("osmira: no sound: ")), 1);
    QVERIFY2(err.contains(QStringLiteral("Glabella.mp3")), qPrintable(err));
}

QTEST_MAIN(TestAudioModule)
#include "tst_audiomodule.moc"
