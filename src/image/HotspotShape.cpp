/*
 * Paints a hotspot's shape with its alpha multiplied into the painter's opacity, and draws nothing
 * while that alpha is about zero.
 */
#include "HotspotShape.h"

#include <QPainter>

void HotspotShape::setAlpha(qreal alpha)
{
    if (qFuzzyCompare(alpha, m_alpha))
        return;
    m_alpha = alpha;
    update();
}

void HotspotShape::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (qFuzzyIsNull(m_alpha))
        return;
    painter->setOpacity(painter->opacity() * m_alpha);
    ArtworkShapeItem::paint(painter, option, widget);
}
