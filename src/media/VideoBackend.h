#pragma once

#include <QtPlugin>
#include <functional>
#include <memory>

class QImage;
class QString;
class QUrl;

// Plays one video at a time, handing its frames over as pictures on the interface thread.
class VideoPlayback
{
public:
    // What the playback reports; every call arrives on the event loop of the thread that made
    // the playback.
    struct Listener
    {
        // The video can be played: its first frame is decoded.
        std::function<void()> ready;
        // Playback has begun, also again after a pause or a replay.
        std::function<void()> playing;
        // The end was reached.
        std::function<void()> ended;
        // The video cannot be opened or decoded; the text says why.
        std::function<void(const QString& why)> failed;
        // The video's sound cannot play, at most once a video; the picture plays on silently.
        std::function<void(const QString& why)> soundFailed;
        std::function<void(const QImage& frame)> frame;
    };

    virtual ~VideoPlayback() = default;

    virtual void setListener(Listener listener) = 0;
    // Opens the local file without starting it; a new source replaces the previous one.
    virtual void setSource(const QUrl& file) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 milliseconds) = 0;
    virtual qint64 position() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void setVolume(float volume) = 0;
};

// The video module's entry point. The media libraries live in that module, so that they are
// loaded with the first video instead of delaying every start.
class VideoBackend
{
public:
    virtual ~VideoBackend() = default;

    virtual std::unique_ptr<VideoPlayback> createPlayback() = 0;
};

#define OSMIRA_VIDEO_BACKEND_IID "org.osmira.VideoBackend/1.0"
Q_DECLARE_INTERFACE(VideoBackend, OSMIRA_VIDEO_BACKEND_IID)

namespace VideoModule {

// The module's backend, loaded on the first call; null when the module cannot be loaded, and
// then every video fails to open.
VideoBackend* backend();

} // namespace VideoModule
