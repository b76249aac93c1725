#pragma once

#include "core/Common.h"

class Asset;
class LoadingAnimation;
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
    // address fails at once.
    static OsmiraRotationsPlayer* open(QGraphicsItem* host, const QString& address);
    // The description file of the folder that address names a page of.
    static QString descriptionPath(const QString& address);

    void loadRotation(const QString& path);
    // One event of a pinch: spreading fingers zoom in one step, closing ones zoom out.
    void gestureZoom(qreal scaleX, qreal scaleY);
    // What a press on the close button does.
    void close();

    // The stage, but where the rotation's white background covers it.
    QGraphicsPathItem* dimBackground() const { return m_dim; }
    LoadingAnimation* loading() const { return m_loading; }
    QGraphicsRectItem* whiteBackground() const { return m_white; }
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

    qreal m_stageWidth = 0;
    qreal m_stageHeight = 0;
    QGraphicsPathItem* m_dim = nullptr;
    LoadingAnimation* m_loading = nullptr;
    QGraphicsRectItem* m_white = nullptr;
    gyrotel* m_vr = nullptr;
    Asset* m_exit = nullptr;
    Asset* m_footer = nullptr;
    TextField* m_instruction = nullptr;
    TextField* m_failure = nullptr;
    bool m_shown = false;
    bool m_gestures = false;
    bool m_closed = false;
};
