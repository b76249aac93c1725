#include "ArtworkPartItem.h"

#include <QStyleOptionGraphicsItem>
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

void ArtworkPartItem::cacheWhenDrawnWhole()
{
    m_cacheLater = true;
    setFlag(ItemUsesExtendedStyleOption);
}

void ArtworkPartItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    m_artwork->paintItem(painter, m_index);
    if (!m_cacheLater)
        return;
    const QRectF bounds = boundingRect();
    const QRectF exposed = option->exposedRect & bounds;
    if (exposed.width() * exposed.height() >= WHOLE * bounds.width() * bounds.height() &&
        ++m_wholePaints >= WHOLE_PAINTS_BEFORE_CACHE) {
        m_cacheLater = false;
        QTimer::singleShot(0, this, [this] {
            setFlag(ItemUsesExtendedStyleOption, false);
            setCacheMode(DeviceCoordinateCache);
        });
    }
}
