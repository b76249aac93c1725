/*
 * Blocks pointer input by accepting it before the scene offers it to items beneath. Its rectangle
 * starts empty, so it covers nothing until the owner sets one.
 */
#include "DimLayer.h"

#include <QBrush>
#include <QGraphicsSceneEvent>
#include <QPen>

namespace widgets {

DimLayer::DimLayer(const QColor& color, QGraphicsItem* parent)
    : QGraphicsRectItem(parent)
{
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    setBrush(color);
    setPen(Qt::NoPen);
}

// The base handler ignores presses on an item that is neither movable nor selectable, which would
// pass them on.
void DimLayer::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}

void DimLayer::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}

void DimLayer::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    event->accept();
}

} // namespace widgets
