/*
 * Measures the sound that the animation player really puts out. initTestCase() starts the sound
 * server, makes three videos and records how the tone sounds when the server's own player plays
 * it; that recording is the yardstick for the rest. Most tests pass a list of steps to drive(),
 * which runs the driver process, records between its two waiting points and returns the stretches
 * of sound it heard. The test of sound against picture and the test without a server run the
 * driver themselves and read what it prints.
 */
#include "SoundServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// An animation's sound as a user hears it: a sound server of its own, and the animation player
// worked in a fresh process for every case, on short videos that ffmpeg makes: a steady tone, and
// flashes with beeps.
class TestVideoSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstVideoHeardFromItsStart();
    void replayHeardFromItsStart();
    void pauseSilencesAndPlayResumes();
    void closeSilences();
    void lowerVolumeIsQuieter();
    void soundKeepsWithThePicture();
    void noServerPlaysSilentlyAndSaysWhyOnce();

private:
    // The picture and the sound are ffmpeg lavfi source descriptions. An empty sound gives a file
    // without a sound track.
    void makeVideo(const QString& picture, const QString& sound, const QString& file);
    // Starts the driver with the steps; records from its first "g" until it waits at the next
    // one, and then for lingerMs more.
    Recording drive(const QStringList& steps, int lingerMs);

    SoundServer m_sound;
    QString m_ffmpeg;
    // The driver's content folder; the videos lie in its animations folder, where the player looks
    // for a name.
    QString m_content;
    // The tone as recorded from the server's own player. Tests compare with this and not with the
    // nominal 3000 ms, so what the recording itself loses counts on both sides.
    Recording m_reference;
};

namespace {

const QString VIDEO = QStringLiteral("tone.mp4");
const QString FLASHES = QStringLiteral("flashes.mp4");
const QString MUTE = QStringLiteral("mute.mp4");
// Length of the tone and of the flashes; the mute video lasts one second.
constexpr int VIDEO_MS = 3000;
// A sound counts as heard when this share of it is.
constexpr double HEARD = 0.8;
// Recording goes on this long after the driver's last step, so that sound still on its way to the
// output is caught.
constexpr int LINGER_MS = 600;

} // namespace

void TestVideoSound::makeVideo(const QString& picture, const QString& sound, const QString& file)
{
    // ffmpeg applies options to the file that follows them, so each lavfi format stands before its
    // own input and the codecs come after the last input. -nostdin keeps ffmpeg from waiting for
    // keys, and -y from asking before it overwrites.
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"),    QStringLiteral("-i"), picture};
    if (!sound.isEmpty())
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << sound << QStringLiteral("-c:a") << QStringLiteral("aac");
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p") << file;
    QString out;
    QVERIFY2(m_sound.run(m_ffmpeg, arguments, &out), qPrintable(out));
}

void TestVideoSound::initTestCase()
{
    const QString problem = m_sound.start();
    // Asked before the problem text is judged: a machine that cannot run the server skips the
    // tests, while any other trouble in starting it fails them.
    if (m_sound.unavailable())
        QSKIP(qPrintable(problem));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QVERIFY2(!m_ffmpeg.isEmpty(), "the fixtures are made with ffmpeg (sh scripts/install-deps.sh)");

    m_content = m_sound.filePath(QStringLiteral("content"));
    // Creates the content folder along with the animations folder in it.
    QVERIFY(QDir(m_content).mkpath(QStringLiteral("animations")));
    const QString video = m_content + QStringLiteral("/animations/") + VIDEO;
    const QString seconds = QString::number(VIDEO_MS / 1000.0);
    // A moving test picture over a steady 440 Hz tone.
    makeVideo(QStringLiteral("testsrc=size=160x120:rate=25:duration=") + seconds,
              QStringLiteral("sine=frequency=440:sample_rate=44100:duration=") + seconds, video);
    // A white flash with a beep, a tenth of a second long, every half second from 0.25 s on.
    const QString beat = QStringLiteral("between(mod(t\\,0.5)\\,0.25\\,0.35)");
    // Picture and sound use the same expression, so each beep starts with its flash. At t = 0.8
    // the remainder is 0.3, which lies between 0.25 and 0.35, so the box is drawn and the tone is
    // on. Starts fall at 0.25, 0.75 and so on to 2.75, six in all. The backslashes keep ffmpeg
    // from taking the commas as separators between filters.
    makeVideo(QStringLiteral("color=c=black:s=160x120:r=25:d=%1,drawbox=c=white:t=fill:enable='%2'")
                  .arg(seconds, beat),
              QStringLiteral("aevalsrc='if(%1\\,0.12*sin(2*PI*440*t)\\,0)':s=44100:d=%2")
                  .arg(beat, seconds),
              m_content + QStringLiteral("/animations/") + FLASHES);
    // A picture without a sound track.
    makeVideo(QStringLiteral("testsrc=size=160x120:rate=25:duration=1"), {},
              m_content + QStringLiteral("/animations/") + MUTE);
    // A failed check inside makeVideo() returns from makeVideo() only, so it has to be looked for
    // here before the files are used.
    if (QTest::currentTestFailed())
        return;
    // The tone as the server's own player plays it.
    const QString wav = m_sound.filePath(QStringLiteral("tone.wav"));
    QString out;
    QVERIFY2(
        m_sound.run(m_ffmpeg,
                    {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"), video,
                     QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"), wav},
                    &out),
        qPrintable(out));
    // The wav is decoded from the finished video and not made from a plain sine, so the reference
    // has been through the same encoder as what the tests hear.
    m_reference = m_sound.reference(wav);
    // At least 0.8 * 3000 = 2400 ms must be heard. Later limits are shares of this recording, so a
    // poor one would make them too easy to meet.
    QVERIFY2(m_reference.totalMs() >= HEARD * VIDEO_MS,
             qPrintable(QStringLiteral("the server's own player: ") + m_reference.describe()));
}

// The steps need two "g": the driver stops at the first until recording has begun, and at the
// second to mark the end. An empty Recording comes back when the driver does not get through its
// steps.
Recording TestVideoSound::drive(const QStringList& steps, int lingerMs)
{
    QProcess driver;
    // Makes the driver play to the test's own sound server.
    driver.setProcessEnvironment(m_sound.environment());
    driver.start(QStringLiteral(OSMIRA_VIDEO_DRIVER), QStringList{m_content} + steps);
    QByteArray output;
    // Counts the "waiting" lines in everything printed so far, so the second stop is asked for
    // with 2. A driver that exits ends the wait at once, and the count is then checked again so
    // that an early exit is not taken for a stop.
    const auto waiting = [&](int times) {
        return TestSupport::waitFor(
                   [&] {
                       output += driver.readAllStandardOutput();
                       return output.count("waiting\n") >= times ||
                              driver.state() == QProcess::NotRunning;
                   },
                   30000) &&
               output.count("waiting\n") >= times;
    };
    if (!waiting(1))
        return {};
    const Recording heard = m_sound.record(
        [&] {
            // Releases the driver from its first "g" from within the recording, so the start of
            // the sound cannot be missed.
            driver.write("\n");
            // The result is not needed here: a driver that never gets to its second stop does not
            // print "done", which is checked below.
            waiting(2);
        },
        lingerMs);
    // Releases the driver from its second "g" so that it can finish.
    driver.write("\n");
    driver.waitForFinished(10000);
    output += driver.readAllStandardOutput();
    const QByteArray errors = driver.readAllStandardError();
    // The driver prints this only after its last step has succeeded, so it covers the failure of
    // any step before.
    if (!output.contains("done")) {
        qWarning("video_driver: %s%s", output.constData(), errors.constData());
        return {};
    }
    return heard;
}

void TestVideoSound::firstVideoHeardFromItsStart()
{
    const Recording heard = drive({QStringLiteral("g"), QStringLiteral("o:") + VIDEO,
                                   QStringLiteral("e"), QStringLiteral("g")},
                                  LINGER_MS);
    const QString figures = QStringLiteral("heard %1; the server's own player %2")
                                .arg(heard.describe(), m_reference.describe());
    QVERIFY2(heard.totalMs() >= HEARD * m_reference.totalMs(), qPrintable(figures));
    // A single stretch means that the tone was not broken by a gap on the way.
    QVERIFY2(heard.stretches().size() == 1, qPrintable(figures));
    // At full volume: as loud as the tone itself.
    QVERIFY2(
        std::abs(heard.level() / m_reference.level() - 1) < 0.2,
        qPrintable(
            QStringLiteral("level %1 against %2").arg(heard.level()).arg(m_reference.level())));
}

void TestVideoSound::replayHeardFromItsStart()
{
    // The half second of quiet between the end and the replay keeps the two plays apart as
    // separate stretches.
    const Recording heard = drive({QStringLiteral("g"), QStringLiteral("o:") + VIDEO,
                                   QStringLiteral("e"), QStringLiteral("w:500"),
                                   QStringLiteral("R"), QStringLiteral("e"), QStringLiteral("g")},
                                  LINGER_MS);
    const QString figures = QStringLiteral("heard %1; the server's own player %2")
                                .arg(heard.describe(), m_reference.describe());
    QVERIFY2(heard.stretches().size() == 2, qPrintable(figures));
    // Each play is measured by itself. A total could hide a replay that lost its start behind a
    // complete first play.
    for (const Recording::Stretch& play : heard.stretches())
        QVERIFY2(play.loudMs >= HEARD * m_reference.totalMs(), qPrintable(figures));
}

void TestVideoSound::pauseSilencesAndPlayResumes()
{
    constexpr int PLAYED_MS = 1000;
    constexpr int PAUSED_MS = 2000;
    // "a" waits for the player's position and not for time since opening, so a slow start does not
    // shorten the part heard before the pause.
    const Recording heard = drive({QStringLiteral("g"), QStringLiteral("o:") + VIDEO,
                                   QStringLiteral("a:%1").arg(PLAYED_MS), QStringLiteral("p"),
                                   QStringLiteral("w:%1").arg(PAUSED_MS), QStringLiteral("P"),
                                   QStringLiteral("e"), QStringLiteral("g")},
                                  LINGER_MS);
    const QString figures = QStringLiteral("heard %1; the server's own player %2")
                                .arg(heard.describe(), m_reference.describe());
    // Sound until the pause, quiet while paused, then the rest and not the start again.
    QVERIFY2(heard.stretches().size() == 2, qPrintable(figures));
    const Recording::Stretch before = heard.stretches().first();
    const Recording::Stretch after = heard.stretches().last();
    // Sound that ran on after the pause would make this stretch longer than the second that was
    // played.
    QVERIFY2(before.loudMs <= PLAYED_MS + 2 * Recording::GAP_MS, qPrintable(figures));
    // At least 1500 of the 2000 ms must be quiet; the rest allows for the delay with which sound
    // stops and starts.
    QVERIFY2(after.startMs - before.endMs >= PAUSED_MS - 500, qPrintable(figures));
    QVERIFY2(heard.totalMs() >= HEARD * m_reference.totalMs(), qPrintable(figures));
    // Upper limit against playing from the start again: that would give about 1000 + 3000 = 4000
    // ms of sound, where going on from the pause gives about 3000.
    QVERIFY2(heard.totalMs() <= m_reference.totalMs() + 2 * Recording::GAP_MS, qPrintable(figures));
}

void TestVideoSound::closeSilences()
{
    constexpr int PLAYED_MS = 1000;
    // Lingers for a whole video length instead of LINGER_MS: if closing left the sound running,
    // the two seconds that remain would be in the recording.
    const Recording heard =
        drive({QStringLiteral("g"), QStringLiteral("o:") + VIDEO,
               QStringLiteral("a:%1").arg(PLAYED_MS), QStringLiteral("c"), QStringLiteral("g")},
              VIDEO_MS);
    const QString figures = QStringLiteral("heard %1").arg(heard.describe());
    QVERIFY2(heard.stretches().size() == 1, qPrintable(figures));
    // Half of the played second is enough here. It only shows that there was sound for closing to
    // stop.
    QVERIFY2(heard.totalMs() >= PLAYED_MS / 2, qPrintable(figures));
    QVERIFY2(heard.totalMs() <= PLAYED_MS + 2 * Recording::GAP_MS, qPrintable(figures));
}

void TestVideoSound::lowerVolumeIsQuieter()
{
    constexpr float LOWER = 0.25F;
    const QString full = QStringLiteral("v:1:") + VIDEO;
    const QString lower = QStringLiteral("v:%1:").arg(LOWER) + VIDEO;
    // "v" plays to the end by itself, so no "e" follows it. Each volume gets its own driver and
    // recording, and the two levels are then compared with each other.
    const Recording atFull = drive({QStringLiteral("g"), full, QStringLiteral("g")}, LINGER_MS);
    const Recording atLower = drive({QStringLiteral("g"), lower, QStringLiteral("g")}, LINGER_MS);
    const QString figures = QStringLiteral("level %1 at full volume (%2), %3 at %4 (%5)")
                                .arg(atFull.level())
                                .arg(atFull.describe())
                                .arg(atLower.level())
                                .arg(LOWER)
                                .arg(atLower.describe());
    // Both plays must be heard nearly whole, so that neither level comes from a mere fragment of
    // the tone.
    QVERIFY2(atFull.totalMs() >= HEARD * m_reference.totalMs(), qPrintable(figures));
    QVERIFY2(atLower.totalMs() >= HEARD * m_reference.totalMs(), qPrintable(figures));
    // Linear volume: a quarter of the amplitude, give or take the encoder.
    QVERIFY2(std::abs(atLower.level() / atFull.level() - LOWER) < 0.1, qPrintable(figures));
}

void TestVideoSound::soundKeepsWithThePicture()
{
    // Beyond this a beep is noticed before or after its flash.
    constexpr int IN_STEP_MS = 100;
    QString out;
    // Qt lists no monitors: a plain source that copies the output is the driver's ear.
    QVERIFY2(
        m_sound.run(QStringLiteral("pactl"),
                    {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                     QStringLiteral("master=") + SoundServer::SINK + QStringLiteral(".monitor"),
                     QStringLiteral("source_name=osmira_ear")},
                    &out) &&
            m_sound.run(QStringLiteral("pactl"),
                        {QStringLiteral("set-default-source"), QStringLiteral("osmira_ear")}, &out),
        qPrintable(out));
    QProcess driver;
    driver.setProcessEnvironment(m_sound.environment());
    // Nothing is recorded on this side: the driver listens for itself, plays the flashes and
    // prints one offset for each pair of flash and beep.
    driver.start(QStringLiteral(OSMIRA_VIDEO_DRIVER), {m_content, QStringLiteral("m:") + FLASHES});
    QVERIFY(driver.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(driver.readAllStandardOutput());
    QVERIFY2(output.contains(QStringLiteral("done")),
             qPrintable(output + QString::fromLocal8Bit(driver.readAllStandardError())));
    QList<int> offsets;
    // Cuts off the seven characters of "offset ", so "offset -12" gives -12, a beep heard 12 ms
    // before its flash. Positive values are late beeps.
    for (const QString& line : output.split(u'\n'))
        if (line.startsWith(QStringLiteral("offset ")))
            offsets << line.mid(7).toInt();
    // Printed on success too, so the log shows how near the limit the offsets come.
    qInfo("beep heard less flash shown, ms: %s", qPrintable(output.simplified()));
    // Six flashes in three seconds.
    QVERIFY2(offsets.size() == 6, qPrintable(output));
    for (const int offset : offsets)
        QVERIFY2(std::abs(offset) <= IN_STEP_MS, qPrintable(output));
}

void TestVideoSound::noServerPlaysSilentlyAndSaysWhyOnce()
{
    QProcess driver;
    QProcessEnvironment environment = m_sound.environment();
    // Replaces the server's address in a copy of the environment, so the change reaches this
    // driver only.
    environment.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:") + m_sound.filePath(QStringLiteral("no-server")));
    driver.setProcessEnvironment(environment);
    // A video without sound says nothing; the one with sound says why it is silent, once.
    driver.start(QStringLiteral(OSMIRA_VIDEO_DRIVER),
                 {m_content, QStringLiteral("o:") + MUTE, QStringLiteral("e"),
                  QStringLiteral("o:") + VIDEO, QStringLiteral("e"), QStringLiteral("R"),
                  QStringLiteral("e"), QStringLiteral("o:") + MUTE, QStringLiteral("e"),
                  QStringLiteral("o:") + VIDEO, QStringLiteral("e")});
    // The five plays take 1 + 3 + 3 + 1 + 3 = 11 seconds of video. There is no "g" among the
    // steps, so the driver never waits for input.
    QVERIFY(driver.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(driver.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(driver.readAllStandardError());
    // Each "e" waits for a video to finish, so getting to "done" shows that the videos run to
    // their end without any sound.
    QVERIFY2(output.endsWith(QStringLiteral("done\n")), qPrintable(output + errors));
    // The tone video is played three times, opened, replayed and opened again, yet the message may
    // appear only once.
    QVERIFY2(errors.count(QStringLiteral("osmira: no sound: ")) == 1, qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("osmira: no sound: no audio output device was found")),
             qPrintable(errors));
}

QTEST_MAIN(TestVideoSound)
#include "tst_video_sound.moc"
