#pragma once

#include "image/ArtworkShapeItem.h"

// A hotspot's shape in the image view. Its transparency is applied while painting rather than as
// the item's opacity, because the scene gives no pointer events to a fully transparent item and a
// shape at rest must still be found under the pointer.
class HotspotShape : public ArtworkShapeItem
{
public:
    using ArtworkShapeItem::ArtworkShapeItem;

    void setAlpha(qreal alpha);
    qreal alpha() const { return m_alpha; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    qreal m_alpha = 1;
};
