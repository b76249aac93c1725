#pragma once

#include "core/Common.h"
#include "core/VideoPlayer.h"

#include <QPointer>
#include <memory>

class Asset;
class QTimer;
class TextField;
class VideoOwner;
class VideoPlayback;
class VideoSurface;
namespace widgets {
class DimLayer;
class Group;
} // namespace widgets

// Plays one animation video. As an overlay it dims the stage and shows a 640-wide player with
// play, pause, replay and close; embedded, it is a 640 x 425 player that tells its owner when a
// video is ready, with a small control of its own inside the picture.
class MoviePlayBack : public Common, public VideoPlayer
{
    Q_OBJECT

public:
    enum class Controls
    {
        Playing,
        Paused,
        Finished
    };

    static constexpr qreal movieWidth = 640;
    static constexpr qreal movieHeight = 425;
    // The overlay's player is this much taller than the embedded one.
    static constexpr qreal OVERLAY_EXTRA_HEIGHT = 100;
    static inline const QString __animationsPath = QStringLiteral("animations/");
    static inline const QString MISSING_TEXT =
        QStringLiteral("<p>Sorry, the animation you requested is missing.</p>");
    // A video that neither shows a frame nor fails by then is taken for one that cannot play.
    static constexpr int OPEN_TIMEOUT_MS = 15000;

    explicit MoviePlayBack(QGraphicsItem* parent = nullptr);
    ~MoviePlayBack() override;

    bool isAlone() const { return m_alone; }
    void setAlone(bool alone);
    QGraphicsObject* playerView() override { return this; }
    void setReturnObject(VideoOwner* owner) override { m_returnObject = owner; }

    void loadURL(const QString& aniURL) override;
    void resizeVideo() override;

    // The file of the video asked for last, relative to the animations folder.
    const QString& url() const { return m_url; }
    bool failed() const { return m_failed; }
    qint64 position() const;
    bool isPlaying() const;
    Controls controls() const { return m_controlState; }

Q_SIGNALS:
    // A frame of the video was handed to the scene.
    void frameShown();

private:
    void build();
    void setControls(Controls state);
    void onReady();
    void onEnded();
    void onFailed(const QString& why);
    void play();
    void pause();
    void replay();
    void close();
    QString sourceFor(const QString& aniURL) const;
    QRectF playerArea() const;
    void placeIndicators();
    void ensurePlayback();

    bool m_alone = false;
    VideoOwner* m_returnObject = nullptr;
    widgets::DimLayer* m_dim = nullptr;
    widgets::Group* m_player = nullptr;
    VideoSurface* m_video = nullptr;
    Asset* m_icon = nullptr;
    Asset* m_error = nullptr;
    TextField* m_errorLine = nullptr;
    Asset* m_close = nullptr;
    Asset* m_controls = nullptr;
    // Embedded mode's own control, inside the picture.
    Asset* m_ownControls = nullptr;
    QTimer* m_openTimer = nullptr;
    std::unique_ptr<VideoPlayback> m_playback;
    QString m_url;
    // The file the playback has open.
    QString m_source;
    bool m_sourceReady = false;
    Controls m_controlState = Controls::Playing;
    bool m_failed = false;
};
