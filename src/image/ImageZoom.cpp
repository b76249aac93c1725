#include "ImageZoom.h"

#include "core/Stage.h"

#include <QGestureEvent>
#include <QGraphicsItem>
#include <cmath>

ImageZoom::ImageZoom(QGraphicsItem* layer)
    : m_layer(layer)
{}

bool ImageZoom::step(bool zoomingOut, bool fullScreen, bool inFullscreenMode, QSizeF natural)
{
    qreal sx = m_layer->transform().m11();
    qreal sy = m_layer->transform().m22();
    const qreal wd = sx * natural.width();
    const qreal hd = sy * natural.height();
    const qreal stepX = ZOOM_STEP * hd / (wd + hd);
    const qreal stepY = (fullScreen ? ZOOM_STEP_FULLSCREEN : ZOOM_STEP) * wd / (wd + hd);
    if (zoomingOut) {
        const qreal lowest = Stage::isAndroid ? initialScaleUpdateAndroid : initialScaleUpdate;
        const qreal lowestFull = Stage::isAndroid ? initialScaleUpdateForFullScreenAndroid
                                                  : initialScaleUpdateForFullScreen;
        if (!(sx > lowest || (inFullscreenMode && sx > lowestFull)))
            return false;
        // The larger full-screen vertical step would otherwise flip the artwork upside down.
        if (sx - stepX <= 0 || sy - stepY <= 0)
            return false;
        sx -= stepX;
        sy -= stepY;
    } else {
        if (!(sx < MAX_ZOOM))
            return false;
        sx += stepX;
        sy += stepY;
    }
    m_layer->setTransform(QTransform::fromScale(sx, sy));
    return true;
}

void ImageZoom::pan(qreal dx, qreal dy)
{
    m_layer->moveBy(dx, dy);
}

// Qt reports every move of two fingers as a pinch, whether they spread or move side by side:
// an event whose spread changed is a zoom step, any other moves the artwork with the fingers.
std::optional<ImageZoom::Gesture> ImageZoom::read(QGestureEvent* event)
{
    auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture));
    if (!pinch)
        return std::nullopt;
    event->accept(pinch);
    Gesture gesture;
    if (pinch->state() == Qt::GestureStarted)
        gesture.phase = GesturePhase::Begin;
    else if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled)
        gesture.phase = GesturePhase::End;
    const qreal factor = pinch->scaleFactor();
    if (gesture.phase == GesturePhase::Update && std::abs(factor - 1) >= PINCH_THRESHOLD)
        gesture.factor = factor;
    else if (gesture.phase == GesturePhase::Update)
        gesture.move = pinch->centerPoint() - pinch->lastCenterPoint();
    return gesture;
}
