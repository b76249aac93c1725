#include "core/AudioBackend.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QObject>
#include <QUrl>

namespace {

// One format for every sound, so that one output serves them all and is ready before the
// first: the decoder converts each file to it.
QAudioFormat outputFormat()
{
    static constexpr int SAMPLE_RATE = 44100;
    QAudioFormat format;
    format.setSampleRate(SAMPLE_RATE);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Decodes a whole file, then plays it from memory through an audio output of its own.
//
// The media player's own output was tried first: on a sound server that has let its output go
// idle it loses most of the first sound of a new player, and a replay of the same file was at
// times silent. An output fed from memory starts at its first sample every time; the last file
// is kept decoded, so that pressing the same name again restarts it at once.
class DecodedPlayback final : public AudioPlayback
{
public:
    DecodedPlayback()
        : m_format(outputFormat())
    {}

    ~DecodedPlayback() override { stop(); }

    void play(const QUrl& file, Ended ended) override
    {
        stop();
        m_ended = std::move(ended);
        if (file == m_decodedFile && !m_pcm.isEmpty()) {
            startOutput();
            return;
        }
        m_decodedFile.clear();
        m_pcm.clear();
        startDecoding(file);
    }

    void stop() override
    {
        m_ended = nullptr;
        if (m_decoder) {
            m_decoder->disconnect(&m_context);
            m_decoder->stop();
            m_decoder.release()->deleteLater();
            m_decodingFile.clear();
        }
        if (m_output && m_output->state() != QAudio::StoppedState)
            m_output->stop();
    }

private:
    void startDecoding(const QUrl& file)
    {
        m_decodingFile = file;
        m_decoder = std::make_unique<QAudioDecoder>();
        m_decoder->setAudioFormat(m_format);
        QObject::connect(m_decoder.get(), &QAudioDecoder::bufferReady, &m_context, [this] {
            const QAudioBuffer buffer = m_decoder->read();
            m_pcm.append(buffer.constData<char>(), buffer.byteCount());
        });
        QObject::connect(m_decoder.get(), &QAudioDecoder::finished, &m_context,
                         [this] { onDecoded(); });
        QObject::connect(m_decoder.get(), qOverload<QAudioDecoder::Error>(&QAudioDecoder::error),
                         &m_context, [this] {
                             end(QStringLiteral("%1 cannot be decoded: %2")
                                     .arg(m_decodingFile.toLocalFile(), m_decoder->errorString()));
                         });
        m_decoder->setSource(file);
        m_decoder->start();
    }

    void onDecoded()
    {
        if (m_pcm.isEmpty()) {
            end(QStringLiteral("%1 holds no sound").arg(m_decodingFile.toLocalFile()));
            return;
        }
        m_decodedFile = std::exchange(m_decodingFile, {});
        startOutput();
    }

    // Opened with the first sound, not with the view: asking for the sound server's devices
    // while the tablet build downloads its content slowed the download down.
    bool openOutput()
    {
        if (m_output)
            return true;
        m_device = QMediaDevices::defaultAudioOutput();
        if (m_device.isNull())
            return false;
        m_output = std::make_unique<QAudioSink>(m_device, m_format);
        m_output->setVolume(1);
        QObject::connect(m_output.get(), &QAudioSink::stateChanged, &m_context,
                         [this](QAudio::State state) { onOutputState(state); });
        return true;
    }

    void startOutput()
    {
        if (!openOutput()) {
            end(QStringLiteral("no audio output device was found"));
            return;
        }
        m_buffer.close();
        m_buffer.setData(m_pcm);
        m_buffer.open(QIODevice::ReadOnly);
        m_output->start(&m_buffer);
        if (m_output->error() != QAudio::NoError)
            end(outputProblem());
    }

    void onOutputState(QAudio::State state)
    {
        if (!m_ended)
            return;
        // Idle: every sample has been handed to the output.
        if (state == QAudio::IdleState)
            end({});
        else if (state == QAudio::StoppedState && m_output->error() != QAudio::NoError)
            end(outputProblem());
    }

    QString outputProblem() const
    {
        return QStringLiteral("the audio output %1 failed (error %2)")
            .arg(m_device.description())
            .arg(int(m_output->error()));
    }

    void end(const QString& problem)
    {
        if (auto ended = std::exchange(m_ended, nullptr))
            ended(problem);
    }

    // Receiver of the media objects' signals, disconnected with them.
    QObject m_context;
    QAudioFormat m_format;
    QAudioDevice m_device;
    // None until the first sound, and without an output device.
    std::unique_ptr<QAudioSink> m_output;
    std::unique_ptr<QAudioDecoder> m_decoder;
    QUrl m_decodingFile;
    QUrl m_decodedFile;
    QByteArray m_pcm;
    QBuffer m_buffer;
    Ended m_ended;
};

} // namespace

// Sound through Qt Multimedia.
class MultimediaAudio : public QObject, public AudioBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OSMIRA_AUDIO_BACKEND_IID)
    Q_INTERFACES(AudioBackend)

public:
    std::unique_ptr<AudioPlayback> createPlayback() override
    {
        return std::make_unique<DecodedPlayback>();
    }
};

#include "MultimediaAudio.moc"
