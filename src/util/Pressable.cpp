/*
 * Turns a scene item into a button and back. setPressable() switches mouse buttons, hover, focus
 * and cursor together, and the handlers turn a left press, Return, Enter or Space into the same
 * pressed() signal. The focus mark is a child rectangle, made on the first Tab focus and from then
 * on only shown and hidden.
 */
#include "Pressable.h"

#include <QCursor>
#include <QFocusEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPen>

void Pressable::setPressable(bool pressable, bool handCursor)
{
    m_pressable = pressable;
    setAcceptedMouseButtons(pressable ? Qt::LeftButton : Qt::NoButton);
    setAcceptHoverEvents(pressable);
    setFlag(ItemIsFocusable, pressable);
    if (!pressable && hasFocus())
        clearFocus();
    if (pressable && handCursor)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void Pressable::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressable || event->button() != Qt::LeftButton) {
        // An ignored press goes on to the item underneath.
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

void Pressable::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!m_pressable || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT pressed();
}

// Only the keyboard's focus is marked: a click needs no mark to show where it went.
void Pressable::focusInEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
        return;
    if (!m_focusMark) {
        m_focusMark = new QGraphicsRectItem(this);
        QPen pen{QColor(FOCUS_COLOR), 2};
        // A cosmetic pen keeps its width however the view is scaled.
        pen.setCosmetic(true);
        m_focusMark->setPen(pen);
        m_focusMark->setBrush(Qt::NoBrush);
        // Presses on the mark must reach the item itself.
        m_focusMark->setAcceptedMouseButtons(Qt::NoButton);
        m_focusMark->setZValue(1);
    }
    QRectF area = boundingRect();
    const QList<QGraphicsItem*> children = childItems();
    for (const QGraphicsItem* child : children) {
        // The mark is left out of the area, or it would grow by the margin with each new focus.
        if (child != m_focusMark && child->isVisible())
            area |= child->mapRectToParent(child->boundingRect() | child->childrenBoundingRect());
    }
    m_focusMark->setRect(area.adjusted(-FOCUS_MARGIN, -FOCUS_MARGIN, FOCUS_MARGIN, FOCUS_MARGIN));
    m_focusMark->show();
}

void Pressable::focusOutEvent(QFocusEvent*)
{
    if (m_focusMark)
        m_focusMark->hide();
}
