#include "ArtworkPartItem.h"

#include <QTimer>

ArtworkPartItem::ArtworkPartItem(std::shared_ptr<const Artwork> artwork, qsizetype itemIndex,
                                 QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_artwork(std::move(artwork))
    , m_index(itemIndex)
{}

const Artwork::Item& ArtworkPartItem::item() const
{
    return m_artwork->item(m_index);
}

QRectF ArtworkPartItem::boundingRect() const
{
    return item().bounds;
}

void ArtworkPartItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    m_artwork->paintItem(painter, m_index);
    if (std::exchange(m_cacheLater, false))
        QTimer::singleShot(0, this, [this] { setCacheMode(DeviceCoordinateCache); });
}
