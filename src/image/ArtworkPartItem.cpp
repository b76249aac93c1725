#include "ArtworkPartItem.h"

ArtworkPartItem::ArtworkPartItem(std::shared_ptr<const Artwork> artwork, qsizetype itemIndex,
                                 QGraphicsItem* parent)
    : QGraphicsItem(parent)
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
}
