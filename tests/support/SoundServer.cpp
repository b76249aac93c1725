/*
 * Runs a private PulseAudio server with a null output and turns what programs play there into
 * measurements. start() launches the server on temporary home and runtime folders and makes the
 * null sink the default. record() captures the sink's monitor to a WAV file while a callback runs,
 * and reference() does so once per file with paplay as the player. A Recording cuts the samples
 * into 10 ms windows and groups the loud ones into stretches. start() has to succeed before there
 * is anything to record.
 */
#include "SoundServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>
#include <cmath>

namespace {

// 16-bit mono samples after the WAV header's data chunk.
QList<qint16> samples(const QByteArray& wav)
{
    QList<qint16> out;
    const qsizetype data = wav.indexOf("data");
    if (data < 0)
        return out;
    // Skips the chunk's four-byte name and four-byte length. The length is not used: everything up
    // to the end of the file counts as samples, and an odd last byte is dropped.
    for (qsizetype i = data + 8; i + 1 < wav.size(); i += 2)
        out << qFromLittleEndian<qint16>(wav.constData() + i);
    return out;
}

} // namespace

Recording::Recording(QList<qint16> samples)
    : m_samples(std::move(samples))
{
    constexpr int window = RATE * WINDOW_MS / 1000;
    // Starting at the full gap makes the first loud window open a stretch, so last() below is not
    // called on an empty list.
    int quiet = GAP_MS;
    for (qsizetype i = 0; i < m_samples.size(); i += window) {
        const int at = int(i / window) * WINDOW_MS;
        if (!loudWindow(i)) {
            quiet += WINDOW_MS;
            continue;
        }
        // A shorter pause stays inside the stretch but adds nothing to loudMs. Sound at 0-50 ms
        // and 150-200 ms has 100 ms of quiet between, which gives one stretch 0-200 with loudMs
        // 100; with 150 ms of quiet it would be two.
        if (quiet >= GAP_MS)
            m_stretches << Stretch{.startMs = at, .endMs = at, .loudMs = 0};
        quiet = 0;
        m_stretches.last().endMs = at + WINDOW_MS;
        m_stretches.last().loudMs += WINDOW_MS;
    }
}

bool Recording::loudWindow(qsizetype first) const
{
    constexpr int window = RATE * WINDOW_MS / 1000;
    // One sample above the limit makes the whole window loud. The last window may be shorter than
    // 441 samples, hence the min().
    for (qsizetype j = first; j < std::min(first + window, m_samples.size()); ++j)
        if (std::abs(int(m_samples.at(j))) > LOUD)
            return true;
    return false;
}

int Recording::totalMs() const
{
    int total = 0;
    for (const Stretch& s : m_stretches)
        total += s.loudMs;
    return total;
}

double Recording::level() const
{
    constexpr int window = RATE * WINDOW_MS / 1000;
    double sum = 0;
    qsizetype count = 0;
    for (qsizetype i = 0; i < m_samples.size(); i += window) {
        // Quiet windows are left out, so silence before, between and after the sounds does not
        // lower the level.
        if (!loudWindow(i))
            continue;
        for (qsizetype j = i; j < std::min(i + window, m_samples.size()); ++j) {
            sum += double(m_samples.at(j)) * m_samples.at(j);
            ++count;
        }
    }
    return count ? std::sqrt(sum / double(count)) : 0;
}

QString Recording::describe() const
{
    QStringList parts;
    for (const Stretch& s : m_stretches)
        parts << QStringLiteral("%1-%2 ms (%3 loud)").arg(s.startMs).arg(s.endMs).arg(s.loudMs);
    return parts.isEmpty() ? QStringLiteral("silence") : parts.join(QStringLiteral(", "));
}

SoundServer::SoundServer() = default;

SoundServer::~SoundServer()
{
    if (!m_server)
        return;
    // Asks the server to exit by itself; the kill is for one that has not gone after 5 s.
    run(QStringLiteral("pactl"), {QStringLiteral("exit")});
    if (!m_server->waitForFinished(5000)) {
        m_server->kill();
        m_server->waitForFinished();
    }
}

QProcessEnvironment SoundServer::environment() const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // These variables could lead a program to the desktop's own server or output. With them gone,
    // clients look for the socket below XDG_RUNTIME_DIR, which is the test's folder.
    for (const char* name : {"PULSE_SERVER", "PULSE_SINK", "PULSE_COOKIE", "PULSE_RUNTIME_PATH"})
        e.remove(QString::fromLatin1(name));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("run")));
    e.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    return e;
}

bool SoundServer::run(const QString& program, const QStringList& arguments, QString* output) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(10000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput() +
                                         process.readAllStandardError());
    // False for a program that does not start, runs past 10 s, crashes or exits with anything but
    // 0.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString SoundServer::start()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("parecord")).isEmpty()) {
        m_unavailable = true;
        return QStringLiteral("PulseAudio cannot start: the Debian packages pulseaudio and "
                              "pulseaudio-utils are not installed (sh scripts/install-deps.sh "
                              "installs them)");
    }
    if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("home")))
        return QStringLiteral("no temporary folder for the sound server");
    QDir runtime(m_folder.filePath(QStringLiteral("run")));
    if (!runtime.mkpath(QStringLiteral(".")))
        return QStringLiteral("no runtime folder for the sound server");
    // An XDG runtime folder must be accessible to its owner alone.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The configuration a desktop runs: no -n, no file of our own.
    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(environment());
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // In the foreground the server remains a child that m_server can watch and stop, and an idle
    // time of -1 keeps it from quitting while no client is connected. Its log goes to stderr so
    // that a failed start can quote it.
    m_server->start(pulseaudio,
                    {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--log-target=stderr")});
    m_server->waitForStarted();
    const bool up = TestSupport::waitFor(
        [this] {
            // A server that has died also ends the wait, which saves the full 10 s; the state is
            // therefore tested again below.
            return m_server->state() != QProcess::Running ||
                   run(QStringLiteral("pactl"), {QStringLiteral("info")});
        },
        10000);
    if (!up || m_server->state() != QProcess::Running) {
        const QString log = QString::fromLocal8Bit(m_server->readAll()).trimmed();
        m_server.reset();
        m_unavailable = true;
        return QStringLiteral("PulseAudio cannot start here: ") + log;
    }
    QString out;
    // A failure here leaves unavailable() false: the server runs, so the fault lies in the set-up.
    if (!run(QStringLiteral("pactl"),
             {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
              QStringLiteral("sink_name=") + SINK},
             &out) ||
        !run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), SINK}, &out))
        return QStringLiteral("the null output cannot be set up: ") + out;
    return {};
}

Recording SoundServer::record(const std::function<void()>& act, int lingerMs) const
{
    const QString file = m_folder.filePath(QStringLiteral("recording.wav"));
    // A file left by an earlier recording would satisfy the size test below at once.
    QFile::remove(file);
    QProcess recorder;
    recorder.setProcessEnvironment(environment());
    recorder.start(QStringLiteral("parecord"),
                   {QStringLiteral("--device=") + SINK + QStringLiteral(".monitor"),
                    QStringLiteral("--latency-msec=20"), QStringLiteral("--channels=1"),
                    QStringLiteral("--rate=%1").arg(Recording::RATE),
                    QStringLiteral("--format=s16le"), QStringLiteral("--file-format=wav"), file});
    if (!recorder.waitForStarted())
        return {};
    // Until the recording stream is connected and its file begun.
    TestSupport::waitFor([&file] { return QFileInfo(file).size() > 0; }, 5000);
    QTest::qWait(200);
    act();
    // qWait() runs the event loop, so a player inside the test process goes on working.
    QTest::qWait(lingerMs);
    // Not kill(): parecord gets the chance to finish its file before it is read.
    recorder.terminate();
    recorder.waitForFinished(5000);

    QFile wav(file);
    if (!wav.open(QIODevice::ReadOnly))
        return {};
    return Recording(samples(wav.readAll()));
}

const Recording& SoundServer::reference(const QString& file)
{
    // Playing takes as long as the sound lasts, so the result is kept. The returned reference
    // points into the hash, and a call with a new file may move its entries; copy the result to
    // keep it longer.
    if (!m_reference.contains(file))
        m_reference.insert(file, record([&] { run(QStringLiteral("paplay"), {file}); }, 300));
    return m_reference[file];
}
