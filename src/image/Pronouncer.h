#pragma once

#include <QObject>
#include <QString>
#include <memory>

class AudioPlayback;

// Plays the spoken name of a structure from audio/{name}.mp3, one at a time. A file that is
// missing, or a name that would lead outside the audio folder, plays nothing; a sound that cannot
// be decoded or played is silent, and the first such problem of the run is reported on standard
// error.
class Pronouncer : public QObject
{
    Q_OBJECT

public:
    static inline const QString AUDIO_FOLDER = QStringLiteral("audio/");
    static inline const QString EXTENSION = QStringLiteral(".mp3");

    explicit Pronouncer(QObject* parent = nullptr);
    ~Pronouncer() override;

    // The local file a name is pronounced from below root (a path or a file: URL); empty when
    // the name would lead outside the folder.
    static QString fileFor(const QString& root, const QString& name);

    // Stops what is playing, then plays the name's file from the content root.
    void play(const QString& name);
    void stop();
    // The file started last, until it is stopped, ends or fails.
    QString currentFile() const { return m_current; }

Q_SIGNALS:
    void started(const QString& file);
    void stopped(const QString& file);

private:
    void ensurePlayback();

    std::unique_ptr<AudioPlayback> m_playback;
    bool m_loaded = false;
    QString m_current;
};
