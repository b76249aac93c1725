#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

class QGestureEvent;
class QGraphicsItem;

// The zoom of an image view's artwork layer: the steps of the zoom buttons and of a pinch, and
// the moves of a two-finger drag.
class ImageZoom
{
public:
    static constexpr qreal initialScaleUpdate = 1;
    static constexpr qreal initialScaleUpdateAndroid = 0.75;
    static constexpr qreal initialScaleUpdateForFullScreen = 0.530775;
    static constexpr qreal initialScaleUpdateForFullScreenAndroid = 0.450775;
    static constexpr qreal MAX_ZOOM = 5;
    static constexpr qreal ZOOM_STEP = 0.2;
    static constexpr qreal ZOOM_STEP_FULLSCREEN = 0.3;
    // Fingers that spread or close by less than this per event are taken to move side by side.
    static constexpr qreal PINCH_THRESHOLD = 0.01;

    enum class GesturePhase
    {
        Begin,
        Update,
        End
    };

    // One event of two fingers: a zoom step when it has a factor, else a move.
    struct Gesture
    {
        GesturePhase phase = GesturePhase::Update;
        std::optional<qreal> factor;
        QPointF move;
    };

    explicit ImageZoom(QGraphicsItem* layer);

    // One step in or out, from the layer's present scale, of an artwork of that natural size;
    // false at a limit. fullScreen takes the larger vertical step, inFullscreenMode the lower
    // limit of a view shown full screen.
    bool step(bool zoomingOut, bool fullScreen, bool inFullscreenMode, QSizeF natural);
    void pan(qreal dx, qreal dy);

    // The pinch of a gesture event, accepted; none when it has no pinch.
    static std::optional<Gesture> read(QGestureEvent* event);

private:
    QGraphicsItem* m_layer;
};
