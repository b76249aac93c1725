/*
 * Turns pointer events over the frames into signals, with positions in scene coordinates, and
 * leaves every reaction to the receivers. setListening switches this on and off; the constructor
 * starts with it off.
 */
#include "RotationFrames.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>

RotationFrames::RotationFrames(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(QStringLiteral("vr_mc"));
    setListening(false);
}

void RotationFrames::setClip(const QSizeF& size)
{
    // Must come before the size changes, as the scene still has the item filed under its old
    // rectangle.
    prepareGeometryChange();
    m_size = size;
    setFlag(ItemClipsChildrenToShape, true);
}

void RotationFrames::setListening(bool listening)
{
    m_listening = listening;
    setAcceptedMouseButtons(listening ? Qt::LeftButton : Qt::NoButton);
    setAcceptHoverEvents(listening);
    if (!listening)
        unsetCursor();
}

QRectF RotationFrames::boundingRect() const
{
    return {QPointF(), m_size};
}

void RotationFrames::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    Q_EMIT rollOver(event->scenePos());
}

void RotationFrames::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    Q_EMIT pointerOver(event->scenePos());
}

void RotationFrames::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOut();
}

void RotationFrames::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // An ignored press goes on to the items beneath. An accepted one makes this item the mouse
    // grabber, so the drag and release reach it even outside its area.
    if (!m_listening || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Q_EMIT pressed(event->scenePos());
}

void RotationFrames::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    Q_EMIT dragged(event->scenePos());
}

void RotationFrames::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    Q_EMIT released(event->scenePos());
}

void RotationFrames::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // Accepted buttons do not govern the wheel, so it needs its own check.
    if (!m_listening) {
        event->ignore();
        return;
    }
    Q_EMIT wheel(event->delta());
}
