#pragma once

#include "LeadInReader.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <memory>

class QAudioDecoder;
class QAudioSink;

// The sound track of one video, decoded into memory and played through an audio output of its
// own from any position.
//
// Qt's output to PulseAudio takes its first buffer at once but, for the first half second to
// two seconds of a new stream, asks for nothing more; the sound comes out that much later.
// flowing() says when it has begun to play, so that the picture can start with it; the first
// buffer, which the output plays before it says so, is silence.
//
// The media player's own output loses the start of a video's sound on a sound server whose
// output has gone idle, and most of it on a replay; an output fed from memory starts at the
// sample asked for every time.
class VideoSound : public QObject
{
    Q_OBJECT

public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;
    // Sound past this is left silent, so that a long track cannot fill the memory.
    static constexpr int MAX_SECONDS = 10 * 60;
    static constexpr int FLOW_CHECK_MS = 10;
    // Qt's buffer for an output of this format, which it chooses itself at the first start.
    static constexpr int FIRST_BUFFER_MS = 145;

    VideoSound();
    ~VideoSound() override;

    // Decodes the file's sound; an empty url lets the previous one go.
    void setSource(const QUrl& file);
    bool isDecoding() const { return m_decoder != nullptr; }
    // Why the sound cannot play; empty while it can, or may yet.
    const QString& problem() const { return m_problem; }

    // Plays from the position on, cutting off what played before.
    void play(qint64 fromMs);
    // Started, but the output has not yet taken more than its first buffer.
    bool isStarting() const { return m_flowCheck.isActive(); }
    void stop();
    void setVolume(float volume);

Q_SIGNALS:
    // Decoding has ended, with the whole sound or with a problem.
    void decoded();
    // The output plays what it is given: it has asked for more than its first buffer.
    void flowing();

private:
    void dropDecoder();
    void onDecoded();
    void fail(const QString& problem);
    bool openOutput();
    void checkFlow();

    QAudioFormat m_format;
    QAudioDevice m_device;
    // None until the first sound, and without an output device.
    std::unique_ptr<QAudioSink> m_output;
    std::unique_ptr<QAudioDecoder> m_decoder;
    QUrl m_file;
    QByteArray m_pcm;
    LeadInReader m_reader;
    QTimer m_flowCheck;
    float m_volume = 1;
    QString m_problem;
};
