#include "VideoSound.h"
#include "media/VideoBackend.h"

#include <QImage>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <cstdio>
#include <optional>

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

// The picture through the media player, the sound beside it from memory (VideoSound), both
// started together at the picture's position.
class MediaVideoPlayback final : public VideoPlayback
{
public:
    // The picture waits this long at most for its sound to be decoded, and again for the sound
    // to come out; the sound then joins it where the picture stands.
    static constexpr int SOUND_WAIT_MS = 3000;

    MediaVideoPlayback()
    {
        m_player.setVideoSink(&m_sink);
        m_player.setLoops(1);
        m_soundWait.setSingleShot(true);
        m_soundWait.setInterval(SOUND_WAIT_MS);
        QObject::connect(&m_soundWait, &QTimer::timeout, &m_player, [this] { startPlaying(); });
        m_flowWait.setSingleShot(true);
        m_flowWait.setInterval(SOUND_WAIT_MS);
        QObject::connect(&m_flowWait, &QTimer::timeout, &m_player, [this] { m_player.play(); });
        QObject::connect(&m_sound, &VideoSound::flowing, &m_player, [this] {
            if (m_flowWait.isActive()) {
                m_flowWait.stop();
                m_player.play();
            }
        });
        QObject::connect(&m_sound, &VideoSound::decoded, &m_player, [this] {
            if (m_soundWait.isActive()) {
                m_soundWait.stop();
                startPlaying();
            } else if (started()) {
                restartTogether(m_player.position());
            }
            reportSoundProblem();
        });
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
        m_flowWait.stop();
        m_sound.stop();
        m_player.stop();
    }

    void setListener(Listener listener) override { m_listener = std::move(listener); }

    void setSource(const QUrl& file) override
    {
        m_failed = false;
        m_ready = false;
        m_retried = false;
        m_wantsPlay = false;
        m_soundReported = false;
        m_seekTo.reset();
        m_soundWait.stop();
        m_flowWait.stop();
        m_source = file;
        m_sound.setSource({});
        m_soundPending = !file.isEmpty();
        m_player.setSource(file);
    }

    void play() override
    {
        m_wantsPlay = true;
        if (m_failed)
            return;
        if (m_soundPending || m_sound.isDecoding())
            m_soundWait.start();
        else
            startPlaying();
    }
    void pause() override
    {
        m_wantsPlay = false;
        m_soundWait.stop();
        m_flowWait.stop();
        m_sound.stop();
        m_player.pause();
    }
    void seek(qint64 milliseconds) override
    {
        m_player.setPosition(milliseconds);
        if (started())
            restartTogether(milliseconds);
        else
            m_seekTo = milliseconds;
    }
    qint64 position() const override { return m_player.position(); }
    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    void setVolume(float volume) override { m_sound.setVolume(volume); }

private:
    bool started() const { return m_wantsPlay && !m_soundWait.isActive(); }

    // Begun once the picture's pipeline stands: two pipelines built at once crash GStreamer's
    // Qt elements.
    void decodeSound()
    {
        if (!std::exchange(m_soundPending, false))
            return;
        if (m_player.hasAudio())
            m_sound.setSource(m_source);
        if (m_soundWait.isActive() && !m_sound.isDecoding()) {
            m_soundWait.stop();
            startPlaying();
        }
    }

    void startPlaying()
    {
        if (!m_wantsPlay || m_failed)
            return;
        // Right after a seek the player may still report where it stood before.
        const qint64 from = m_seekTo.value_or(m_player.position());
        m_seekTo.reset();
        m_sound.play(from);
        reportSoundProblem();
        if (m_sound.isStarting())
            m_flowWait.start();
        else
            m_player.play();
    }

    // The picture stops until the sound, started anew, comes out.
    void restartTogether(qint64 fromMs)
    {
        m_player.pause();
        m_seekTo = fromMs;
        startPlaying();
    }

    // Silence is the answer to a sound that cannot play; saying why is only worth it for a video
    // that has a sound.
    void reportSoundProblem()
    {
        if (m_soundReported || m_sound.problem().isEmpty() || !m_player.hasAudio())
            return;
        m_soundReported = true;
        if (m_listener.soundFailed)
            m_listener.soundFailed(m_sound.problem());
    }

    void onStatus(QMediaPlayer::MediaStatus status)
    {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
            // A paused pipeline decodes the first frame, so the player shows it before playing.
            if (m_player.playbackState() == QMediaPlayer::StoppedState)
                m_player.pause();
            reportSoundProblem();
            break;
        case QMediaPlayer::EndOfMedia:
            // The sound plays out on its own.
            m_wantsPlay = false;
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
            decodeSound();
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
        if (m_wantsPlay && !m_soundWait.isActive())
            startPlaying();
    }

    void fail(const QString& why)
    {
        if (m_failed)
            return;
        m_failed = true;
        if (m_listener.failed)
            m_listener.failed(why);
    }

    QVideoSink m_sink;
    QMediaPlayer m_player;
    VideoSound m_sound;
    QTimer m_soundWait;
    QTimer m_flowWait;
    Listener m_listener;
    QUrl m_source;
    std::optional<qint64> m_seekTo;
    bool m_ready = false;
    bool m_failed = false;
    bool m_playPending = false;
    bool m_retried = false;
    bool m_wantsPlay = false;
    bool m_soundReported = false;
    // The sound waits for the picture's first frame.
    bool m_soundPending = false;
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
