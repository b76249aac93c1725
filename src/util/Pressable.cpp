#include "Pressable.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>

void Pressable::setPressable(bool pressable, bool handCursor)
{
    m_pressable = pressable;
    setAcceptedMouseButtons(pressable ? Qt::LeftButton : Qt::NoButton);
    setAcceptHoverEvents(pressable);
    if (pressable && handCursor)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void Pressable::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressable || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT pressed();
}

void Pressable::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOver();
}

void Pressable::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOut();
}
