/*
 * Wraps one label in a pressable item with a hit area and optional hover markup. The hit area is a
 * snapshot of the label's bounds or a given rectangle, so after a markup change fitHitArea() has
 * to be called again.
 */
#include "LinkItem.h"

#include "util/TextField.h"
#include "util/TextManager.h"

namespace widgets {

LinkItem::LinkItem(TextManager& tm, const QString& name, const QString& labelName, QPointF labelPos,
                   const QString& sheet, QGraphicsItem* parent)
    : Pressable(parent)
{
    setObjectName(name);
    m_label = tm.newSingleLineTF(this, labelName, 0, labelPos.x(), labelPos.y(), sheet);
    setAcceptedMouseButtons(Qt::NoButton);
}

void LinkItem::setMarkup(const QString& markup)
{
    m_label->setMarkup(markup);
}

QString LinkItem::markup() const
{
    return m_label->markup();
}

QRectF LinkItem::labelArea() const
{
    // Mapping to the parent includes the label's position and scale, so a shrunken label gives a
    // smaller area.
    return m_label->mapRectToParent(QRectF(0, 0, m_label->width(), m_label->height()));
}

void LinkItem::fitHitArea()
{
    prepareGeometryChange();
    m_hitArea = labelArea();
}

void LinkItem::fitWidth(qreal width)
{
    const qreal natural = m_label->width();
    const qreal room = width - m_label->x();
    // Only shrinks: a label 125 wide at x 10 fitted to 110 has room for 100 and gets scale 0.8.
    // Without positive room the scale stays 1.
    m_label->setScale(natural > room && room > 0 ? room / natural : 1);
    // An area already in use is replaced by the rescaled label's bounds; an empty one stays empty.
    if (!m_hitArea.isEmpty())
        fitHitArea();
}

void LinkItem::setHitArea(const QRectF& area)
{
    prepareGeometryChange();
    m_hitArea = area;
}

void LinkItem::setHoverMarkup(const QString& over, const QString& out)
{
    m_overMarkup = over;
    m_outMarkup = out;
}

qreal LinkItem::width() const
{
    // Right edge measured from the item's origin, so the label's left offset counts as width.
    return std::max(m_hitArea.right(), labelArea().right());
}

qreal LinkItem::height() const
{
    return std::max(m_hitArea.bottom(), labelArea().bottom());
}

void LinkItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    // Empty hover markup leaves the label as it is.
    if (!m_overMarkup.isEmpty())
        m_label->setMarkup(m_overMarkup);
    Pressable::hoverEnterEvent(event);
}

void LinkItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (!m_outMarkup.isEmpty())
        m_label->setMarkup(m_outMarkup);
    Pressable::hoverLeaveEvent(event);
}

} // namespace widgets
