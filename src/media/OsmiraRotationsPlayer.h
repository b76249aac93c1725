#pragma once

#include "core/Common.h"

#include <memory>

class Asset;
class LoadingAnimation;
class PageCover;
class RotationFramePool;
class RotationBackground;
class StagePicture;
class QGraphicsPathItem;
class QGraphicsRectItem;
class TextField;
class gyrotel;

// The 360-degree rotation of a bone over the dimmed screen: a loading bar while the frames
// load, then the rotation centred with an instruction footer. The close button (and Escape)
// closes it at any time; the opener removes it on "exitRotation".
class OsmiraRotationsPlayer : public Common
{
    Q_OBJECT

public:
    static constexpr qreal DIM_OPACITY = 0.6;
    static constexpr qreal CLOSE_TOP = 5;
    // Where the close button waits while the rotation loads: in the stage's top-right corner.
    static constexpr qreal LOADING_CLOSE_MARGIN = 10;
    static inline const QString SHEET = QStringLiteral("rotate");
    static inline const QString DESCRIPTION = QStringLiteral("full.xml");
    static inline const QString EXIT_ROTATION = QStringLiteral("exitRotation");
    static inline const QString INSTRUCTION = QStringLiteral("Touch and drag to rotate the image.");
    static inline const QString LOAD_FAILED = QStringLiteral("This rotation could not be loaded.");

    explicit OsmiraRotationsPlayer(QGraphicsItem* parent = nullptr);
    ~OsmiraRotationsPlayer() override;

    // Opens the rotation at address (a page of a rotation folder) in a new player in front of
    // host's children; the player is removed and dropped when it sends "exitRotation". An empty
    // address fails at once. Given a cover, the pages beneath stop drawing while the player is
    // up: it shows a picture of them. The frames' memory comes from pool, which the host keeps
    // from one rotation to the next.
    static OsmiraRotationsPlayer* open(QGraphicsItem* host, const QString& address,
                                       PageCover* cover = nullptr,
                                       std::shared_ptr<RotationFramePool> pool = {});
    // The description file of the folder that address names a page of.
    static QString descriptionPath(const QString& address);

    void loadRotation(const QString& path);
    void setFramePool(std::shared_ptr<RotationFramePool> pool) { m_pool = std::move(pool); }
    // One event of a pinch: spreading fingers zoom in one step, closing ones zoom out.
    void gestureZoom(qreal scaleX, qreal scaleY);
    // What a press on the close button does.
    void close();

    // The stage, but where the rotation's white background covers it.
    QGraphicsPathItem* dimBackground() const { return m_dim; }
    LoadingAnimation* loading() const { return m_loading; }
    RotationBackground* whiteBackground() const;
    // The dimmed picture of the stage shown in place of covered pages; null without a cover.
    StagePicture* stagePicture() const { return m_picture; }
    gyrotel* cVR() const { return m_vr; }
    Asset* exitButton() const { return m_exit; }
    Asset* footer() const { return m_footer; }
    TextField* instruction() const { return m_instruction; }
    TextField* failureLine() const { return m_failure; }
    bool isShown() const { return m_shown; }

    QRectF boundingRect() const override;

Q_SIGNALS:
    // "exitRotation"
    void exitRotation();

protected:
    bool sceneEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onDescriptionRead();
    void updateLayout();
    void fail();
    void showStagePicture(const QImage& picture);

    qreal m_stageWidth = 0;
    qreal m_stageHeight = 0;
    QGraphicsPathItem* m_dim = nullptr;
    LoadingAnimation* m_loading = nullptr;
    RotationBackground* m_white = nullptr;
    StagePicture* m_picture = nullptr;
    std::shared_ptr<RotationFramePool> m_pool;
    gyrotel* m_vr = nullptr;
    Asset* m_exit = nullptr;
    Asset* m_footer = nullptr;
    TextField* m_instruction = nullptr;
    TextField* m_failure = nullptr;
    bool m_shown = false;
    bool m_gestures = false;
    bool m_closed = false;
};
