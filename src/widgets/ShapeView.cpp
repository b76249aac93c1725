/*
 * Draws one path with a given pen and brush, and turns hover events into signals once setHoverable
 * has switched them on. It accepts no mouse buttons, so presses go on to whatever lies beneath.
 */
#include "ShapeView.h"

#include <QPainter>

namespace widgets {

ShapeView::ShapeView(const QString& name, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(name);
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF ShapeView::boundingRect() const
{
    // A stroke is centred on its path, so half of it falls outside: an area from 0 to 10 with a
    // pen 2 wide gives -1 to 11.
    const qreal half = m_pen.style() == Qt::NoPen ? 0 : m_pen.widthF() / 2;
    return m_area.boundingRect().adjusted(-half, -half, half, half);
}

void ShapeView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(m_pen);
    painter->setBrush(m_brush);
    painter->drawPath(m_area);
}

void ShapeView::setDrawing(const QPainterPath& area, const QPen& pen, const QBrush& brush)
{
    // Comes before the assignments because boundingRect depends on both the area and the pen.
    prepareGeometryChange();
    m_area = area;
    m_pen = pen;
    m_brush = brush;
    update();
}

void ShapeView::setHoverable(bool hoverable)
{
    setAcceptHoverEvents(hoverable);
}

QPen ShapeView::outline(qreal width, quint32 color)
{
    QPen pen{QColor(color)};
    pen.setWidthF(width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void ShapeView::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOver();
}

void ShapeView::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOut();
}

} // namespace widgets
