#pragma once

#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QProcess;

// What a recording of the null output holds: its stretches of sound.
class Recording
{
public:
    static constexpr int RATE = 44100;
    // A sample this far from zero is sound; the null output's silence is exact zeros.
    static constexpr int LOUD = 300;
    static constexpr int WINDOW_MS = 10;
    // Quiet this long ends a stretch of sound.
    static constexpr int GAP_MS = 150;

    struct Stretch
    {
        int startMs = 0;
        int endMs = 0;
        // The loud time inside it.
        int loudMs = 0;
    };

    Recording() = default;
    explicit Recording(QList<qint16> samples);

    bool isEmpty() const { return m_samples.isEmpty(); }
    int totalMs() const;
    int lastStretchMs() const { return m_stretches.isEmpty() ? 0 : m_stretches.last().loudMs; }
    const QList<Stretch>& stretches() const { return m_stretches; }
    // The root mean square of the loud windows' samples.
    double level() const;
    // "start-end" of every stretch, for failure messages.
    QString describe() const;

private:
    bool loudWindow(qsizetype first) const;

    QList<qint16> m_samples;
    QList<Stretch> m_stretches;
};

// A PulseAudio server of a test's own in its default configuration (idle outputs suspended,
// stream volumes restored), as a desktop runs it, with a null output as the default whose
// monitor is recorded. Programs run with environment() reach this server and no other.
class SoundServer
{
public:
    // The null output's name.
    static inline const QString SINK = QStringLiteral("osmira_test");

    SoundServer();
    ~SoundServer();

    // Starts the server; an empty text when it runs. unavailable() tells a machine where
    // PulseAudio cannot start at all from a fault of the set-up.
    QString start();
    bool unavailable() const { return m_unavailable; }

    QProcessEnvironment environment() const;
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr) const;
    // Records the output while act() runs and then for lingerMs.
    Recording record(const std::function<void()>& act, int lingerMs) const;
    // How long a file sounds loud when the server's own player plays it, measured once a file.
    const Recording& reference(const QString& file);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_server;
    QHash<QString, Recording> m_reference;
    bool m_unavailable = false;
};
