#include "TestSupport.h"
#include "core/AudioBackend.h"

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
    playback->play(sampleSound(), [&ends] { ++ends; });
    QVERIFY(waitFor([&ends] { return ends > 0; }, 10000));
    QTest::qWait(200);
    QCOMPARE(ends, 1);
}

void TestAudioModule::stoppedSoundNeverReportsItsEnd()
{
    QVERIFY(AudioModule::backend());
    auto playback = AudioModule::backend()->createPlayback();
    int ends = 0;
    playback->play(sampleSound(), [&ends] { ++ends; });
    playback->stop();
    QTest::qWait(500);
    QCOMPARE(ends, 0);
}

QTEST_MAIN(TestAudioModule)
#include "tst_audiomodule.moc"
