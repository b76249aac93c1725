#include "media/VideoBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QImage>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <cstdio>

namespace {

// Names the Debian packages whose absence explains a video that cannot be decoded, once per run.
void explainMissingDecoder(QMediaPlayer::Error error)
{
    static bool said = false;
    if (said || error != QMediaPlayer::FormatError)
        return;
    said = true;
    std::fprintf(stderr, "osmira: animation videos need the GStreamer plugins; install the Debian "
                         "packages gstreamer1.0-plugins-good and gstreamer1.0-libav\n");
}

class MediaVideoPlayback final : public VideoPlayback
{
public:
    MediaVideoPlayback()
    {
        m_player.setVideoSink(&m_sink);
        m_player.setLoops(1);
        // Without a sound device the picture still plays, silently.
        if (!QMediaDevices::audioOutputs().isEmpty()) {
            m_output.setVolume(1);
            m_player.setAudioOutput(&m_output);
        }
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_player,
                         [this](const QVideoFrame& frame) { onFrame(frame); });
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) { onStatus(status); });
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player,
                         [this](QMediaPlayer::PlaybackState state) {
                             // Reported with the first frame played, not when asked to play.
                             m_playPending = state == QMediaPlayer::PlayingState;
                         });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error error, const QString& why) {
                             if (error == QMediaPlayer::NoError)
                                 return;
                             // GStreamer now and then fails a pipeline it has just built
                             // ("Internal data stream error"); a second one plays.
                             if (error == QMediaPlayer::ResourceError && !m_retried &&
                                 !m_source.isEmpty()) {
                                 m_retried = true;
                                 reopen();
                                 return;
                             }
                             explainMissingDecoder(error);
                             fail(why);
                         });
    }

    ~MediaVideoPlayback() override
    {
        m_listener = {};
        m_player.stop();
    }

    void setListener(Listener listener) override { m_listener = std::move(listener); }

    void setSource(const QUrl& file) override
    {
        m_failed = false;
        m_ready = false;
        m_retried = false;
        m_wantsPlay = false;
        m_source = file;
        m_player.setSource(file);
    }

    void play() override
    {
        m_wantsPlay = true;
        if (!m_failed)
            m_player.play();
    }
    void pause() override
    {
        m_wantsPlay = false;
        m_player.pause();
    }
    void seek(qint64 milliseconds) override { m_player.setPosition(milliseconds); }
    qint64 position() const override { return m_player.position(); }
    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    void setVolume(float volume) override { m_output.setVolume(volume); }

private:
    void onStatus(QMediaPlayer::MediaStatus status)
    {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
            // A paused pipeline decodes the first frame, so the player shows it before playing.
            if (m_player.playbackState() == QMediaPlayer::StoppedState)
                m_player.pause();
            break;
        case QMediaPlayer::EndOfMedia:
            if (m_listener.ended)
                m_listener.ended();
            break;
        case QMediaPlayer::InvalidMedia:
            fail(m_player.errorString());
            break;
        default:
            break;
        }
    }

    void onFrame(const QVideoFrame& frame)
    {
        if (!frame.isValid() || m_failed)
            return;
        const QImage picture = frame.toImage();
        if (picture.isNull())
            return;
        if (m_listener.frame)
            m_listener.frame(picture);
        if (!m_ready) {
            m_ready = true;
            if (m_listener.ready)
                m_listener.ready();
        }
        if (std::exchange(m_playPending, false) && m_listener.playing)
            m_listener.playing();
    }

    void reopen()
    {
        m_player.setSource({});
        m_player.setSource(m_source);
        if (m_wantsPlay)
            m_player.play();
    }

    void fail(const QString& why)
    {
        if (m_failed)
            return;
        m_failed = true;
        if (m_listener.failed)
            m_listener.failed(why);
    }

    QAudioOutput m_output;
    QVideoSink m_sink;
    QMediaPlayer m_player;
    Listener m_listener;
    QUrl m_source;
    bool m_ready = false;
    bool m_failed = false;
    bool m_playPending = false;
    bool m_retried = false;
    bool m_wantsPlay = false;
};

} // namespace

// Video through Qt Multimedia.
class MultimediaVideo : public QObject, public VideoBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OSMIRA_VIDEO_BACKEND_IID)
    Q_INTERFACES(VideoBackend)

public:
    std::unique_ptr<VideoPlayback> createPlayback() override
    {
        return std::make_unique<MediaVideoPlayback>();
    }
};

#include "MultimediaVideo.moc"
