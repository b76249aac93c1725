#include "core/AudioBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

namespace {

class MediaPlayback final : public AudioPlayback
{
public:
    MediaPlayback()
    {
        m_output.setVolume(1);
        m_player.setAudioOutput(&m_output);
        m_player.setLoops(1);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this] { end(); });
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia ||
                                 status == QMediaPlayer::InvalidMedia)
                                 end();
                         });
    }

    ~MediaPlayback() override { m_player.stop(); }

    void play(const QUrl& file, std::function<void()> ended) override
    {
        m_ended = std::move(ended);
        m_player.setSource(file);
        m_player.setPosition(0);
        m_player.play();
    }

    void stop() override
    {
        m_ended = nullptr;
        m_player.stop();
    }

private:
    void end()
    {
        if (auto ended = std::exchange(m_ended, nullptr))
            ended();
    }

    QAudioOutput m_output;
    QMediaPlayer m_player;
    std::function<void()> m_ended;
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
        return std::make_unique<MediaPlayback>();
    }
};

#include "MultimediaAudio.moc"
