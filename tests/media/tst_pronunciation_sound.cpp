#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>

// Pronunciations as a user hears them: a sound server of its own in its default configuration
// (idle outputs suspended, stream volumes restored), a null output whose monitor is recorded, and
// the image viewer pressed in a fresh process for every case.
class TestPronunciationSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyPressIsHeard_data();
    void everyPressIsHeard();
    void pressWhilePlaying_data();
    void pressWhilePlaying();

private:
    QProcessEnvironment environment() const;
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);
    // Records the output while act() runs and then for lingerMs; the loud parts of the recording.
    struct Loudness
    {
        int totalMs = 0;
        int lastStretchMs = 0;
    };
    Loudness record(const std::function<void()>& act, int lingerMs);
    // How long a file sounds loud when the server's own player plays it.
    int referenceMs(const QString& name);

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_server;
    QHash<QString, int> m_reference;
};

namespace {

const QString SINK = QStringLiteral("osmira_test");
const QString IMAGE = QStringLiteral("A2031");
constexpr int RATE = 44100;
// A sample this far from zero is sound; the null output's silence is exact zeros.
constexpr int LOUD = 300;
constexpr int WINDOW_MS = 10;
// Quiet this long ends a stretch of sound.
constexpr int GAP_MS = 150;
// A sound counts as heard when this share of it is.
constexpr double HEARD = 0.8;
constexpr int SOUND_MS = 2500;

QString sound(const QString& name)
{
    return TestSupport::sampleContent() + QStringLiteral("/audio/") + name + QStringLiteral(".mp3");
}

// 16-bit mono samples after the WAV header's data chunk.
QList<qint16> samples(const QByteArray& wav)
{
    QList<qint16> out;
    const qsizetype data = wav.indexOf("data");
    if (data < 0)
        return out;
    for (qsizetype i = data + 8; i + 1 < wav.size(); i += 2)
        out << qFromLittleEndian<qint16>(wav.constData() + i);
    return out;
}

} // namespace

QProcessEnvironment TestPronunciationSound::environment() const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PULSE_SERVER", "PULSE_SINK", "PULSE_COOKIE", "PULSE_RUNTIME_PATH"})
        e.remove(QString::fromLatin1(name));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("run")));
    e.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    return e;
}

bool TestPronunciationSound::run(const QString& program, const QStringList& arguments,
                                 QString* output)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(10000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput() +
                                         process.readAllStandardError());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TestPronunciationSound::initTestCase()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("parecord")).isEmpty())
        QSKIP("PulseAudio cannot start: the Debian packages pulseaudio and pulseaudio-utils are "
              "not installed (sh scripts/install-deps.sh installs them)");
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("home")));
    QDir runtime(m_folder.filePath(QStringLiteral("run")));
    QVERIFY(runtime.mkpath(QStringLiteral(".")));
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The configuration a desktop runs: no -n, no file of our own.
    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(environment());
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->start(pulseaudio,
                    {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--log-target=stderr")});
    m_server->waitForStarted();
    const bool up = TestSupport::waitFor(
        [this] {
            return m_server->state() != QProcess::Running ||
                   run(QStringLiteral("pactl"), {QStringLiteral("info")});
        },
        10000);
    if (!up || m_server->state() != QProcess::Running) {
        const QString log = QString::fromLocal8Bit(m_server->readAll()).trimmed();
        m_server.reset();
        QSKIP(qPrintable(QStringLiteral("PulseAudio cannot start here: ") + log));
    }
    QString out;
    QVERIFY2(run(QStringLiteral("pactl"),
                 {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                  QStringLiteral("sink_name=") + SINK},
                 &out),
             qPrintable(out));
    QVERIFY2(run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), SINK}, &out),
             qPrintable(out));
}

void TestPronunciationSound::cleanupTestCase()
{
    if (!m_server)
        return;
    run(QStringLiteral("pactl"), {QStringLiteral("exit")});
    if (!m_server->waitForFinished(5000)) {
        m_server->kill();
        m_server->waitForFinished();
    }
}

TestPronunciationSound::Loudness TestPronunciationSound::record(const std::function<void()>& act,
                                                                int lingerMs)
{
    const QString file = m_folder.filePath(QStringLiteral("recording.wav"));
    QFile::remove(file);
    QProcess recorder;
    recorder.setProcessEnvironment(environment());
    recorder.start(QStringLiteral("parecord"),
                   {QStringLiteral("--device=") + SINK + QStringLiteral(".monitor"),
                    QStringLiteral("--latency-msec=20"), QStringLiteral("--channels=1"),
                    QStringLiteral("--rate=%1").arg(RATE), QStringLiteral("--format=s16le"),
                    QStringLiteral("--file-format=wav"), file});
    if (!recorder.waitForStarted())
        return {};
    // Until the recording stream is connected and its file begun.
    TestSupport::waitFor([&file] { return QFileInfo(file).size() > 0; }, 5000);
    QTest::qWait(200);
    act();
    QTest::qWait(lingerMs);
    recorder.terminate();
    recorder.waitForFinished(5000);

    QFile wav(file);
    if (!wav.open(QIODevice::ReadOnly))
        return {};
    const QList<qint16> s = samples(wav.readAll());
    constexpr int window = RATE * WINDOW_MS / 1000;
    Loudness loudness;
    int stretch = 0;
    int quiet = GAP_MS;
    for (qsizetype i = 0; i < s.size(); i += window) {
        bool loud = false;
        for (qsizetype j = i; j < std::min(i + window, s.size()) && !loud; ++j)
            loud = std::abs(int(s.at(j))) > LOUD;
        if (loud) {
            if (quiet >= GAP_MS)
                stretch = 0;
            quiet = 0;
            loudness.totalMs += WINDOW_MS;
            stretch += WINDOW_MS;
            loudness.lastStretchMs = stretch;
        } else {
            quiet += WINDOW_MS;
        }
    }
    return loudness;
}

int TestPronunciationSound::referenceMs(const QString& name)
{
    if (!m_reference.contains(name)) {
        const Loudness l =
            record([&] { QVERIFY(run(QStringLiteral("paplay"), {sound(name)})); }, 300);
        m_reference.insert(name, l.totalMs);
    }
    return m_reference.value(name);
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
    driver.setProcessEnvironment(environment());
    driver.start(QStringLiteral(OSMIRA_PRONUNCIATION_DRIVER),
                 QStringList{TestSupport::sampleContent(), IMAGE} + before +
                     QStringList{QStringLiteral("g"), press, QStringLiteral("g")});
    QVERIFY(TestSupport::waitFor([&] { return driver.readAllStandardOutput().contains("ready"); },
                                 30000));
    QByteArray output;
    const Loudness heard = record(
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
    QVERIFY2(heard.totalMs >= HEARD * expected,
             qPrintable(QStringLiteral("%1: %2 ms heard of %3 ms %4")
                            .arg(press)
                            .arg(heard.totalMs)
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
    driver.setProcessEnvironment(environment());
    // The run's first sound plays out before the recording.
    driver.start(QStringLiteral(OSMIRA_PRONUNCIATION_DRIVER),
                 {TestSupport::sampleContent(), IMAGE, QStringLiteral("s:") + first,
                  QStringLiteral("w:%1").arg(SOUND_MS), QStringLiteral("g"),
                  QStringLiteral("s:") + first, QStringLiteral("w:%1").arg(PLAYED_MS),
                  QStringLiteral("s:") + second, QStringLiteral("g")});
    QVERIFY(TestSupport::waitFor([&] { return driver.readAllStandardOutput().contains("ready"); },
                                 30000));
    QTest::qWait(SOUND_MS + 500);
    const Loudness heard = record([&] { driver.write("\n"); }, PLAYED_MS + SOUND_MS);
    driver.write("\n");
    QVERIFY(driver.waitForFinished(10000));
    const QString figures = QStringLiteral("%1 ms heard, the last %2 ms; %3 alone is %4 ms")
                                .arg(heard.totalMs)
                                .arg(heard.lastStretchMs)
                                .arg(second)
                                .arg(secondMs);
    QVERIFY2(heard.lastStretchMs >= HEARD * secondMs, qPrintable(figures));
    // Some of the first, then all of the second; not the rest of the first.
    QVERIFY2(heard.totalMs >= secondMs + PLAYED_MS / 4, qPrintable(figures));
    QVERIFY2(heard.totalMs < PLAYED_MS + secondMs + GAP_MS, qPrintable(figures));
}

QTEST_MAIN(TestPronunciationSound)
#include "tst_pronunciation_sound.moc"
