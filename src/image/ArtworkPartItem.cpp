/*
 * Draws one item of an artwork, with two ways to spare work. prepare() has a worker render the
 * first frame ahead; setPrepared() hands that picture over, and the next paint uses it up, drawing
 * the item directly if it does not fit. Separately, once caching is asked for, paint() counts the
 * drawings that expose nearly the whole item and then switches the item to a device-pixel cache.
 */
#include "ArtworkPartItem.h"

#include "util/ImageBuffers.h"
#include "widgets/PreparedPicture.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <cmath>

ArtworkPartItem::ArtworkPartItem(std::shared_ptr<const Artwork> artwork, qsizetype itemIndex,
                                 QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_artwork(std::move(artwork))
    , m_index(itemIndex)
{}

ArtworkPartItem::~ArtworkPartItem()
{
    if (m_prepared)
        m_prepared->cancel();
}

std::shared_ptr<widgets::PreparedPicture> ArtworkPartItem::prepare(const Artwork& artwork,
                                                                   qsizetype itemIndex,
                                                                   const QTransform& device,
                                                                   ImageBuffers* buffers)
{
    std::function<void(QPainter&)> drawing = artwork.pictureDrawing(itemIndex);
    if (!drawing)
        return nullptr;
    const QRectF mapped = device.mapRect(artwork.item(itemIndex).bounds);
    // Beyond it a device position is no longer a whole number of pixels.
    const auto bounded = [](qreal v) {
        return std::abs(v) < widgets::PreparedPicture::MAX_TRANSLATION;
    };
    // Checked before toAlignedRect(), whose conversion to int needs values in range. A NaN edge
    // fails the comparison and is refused as well.
    if (!bounded(mapped.left()) || !bounded(mapped.top()) || !bounded(mapped.right()) ||
        !bounded(mapped.bottom()))
        return nullptr;
    // Rounds outwards so that partly covered edge pixels are kept: a span from 10.2 to 20.7
    // becomes 10 to 21, 11 pixels wide.
    const QRect rect = mapped.toAlignedRect();
    // The product is taken in 64 bits because two large int sides could overflow. The limit is
    // 16,777,216 pixels: 5000 by 3000 is prepared, 5000 by 4000 is not.
    if (rect.isEmpty() || qint64(rect.width()) * rect.height() > MAX_PREPARED_PIXELS)
        return nullptr;
    // Made here, so that its memory comes from this thread's heap; the worker fills it.
    QImage image = buffers ? buffers->image(rect.size(), QImage::Format_ARGB32_Premultiplied)
                           : QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    const QPoint offset = rect.topLeft();
    return widgets::PreparedPicture::start(
        [image = std::move(image), drawing = std::move(drawing), device, offset]() mutable {
            // QImage does not initialise its pixels, so whatever the drawing leaves uncovered has
            // to be cleared first.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // The shift comes after the device transform: with an offset of (100, 50), device
            // pixel (100, 50) lands on pixel (0, 0) of the image.
            painter.setTransform(device * QTransform::fromTranslate(-offset.x(), -offset.y()));
            drawing(painter);
            // The painter has to let go of the image before it is moved out. The move is spelled
            // out because a capture is not moved on return by itself.
            painter.end();
            return std::move(image);
        },
        device, offset);
}

void ArtworkPartItem::setPrepared(std::shared_ptr<widgets::PreparedPicture> prepared)
{
    // Nobody will take the replaced picture any more, so its work is called off.
    if (m_prepared)
        m_prepared->cancel();
    m_prepared = std::move(prepared);
}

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
    // Without this flag Qt reports the whole bounding rectangle as exposed, and even a small hover
    // repaint would count as a whole drawing.
    setFlag(ItemUsesExtendedStyleOption);
}

void ArtworkPartItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (!paintPrepared(painter))
        m_artwork->paintItem(painter, m_index);
    if (!m_cacheLater)
        return;
    const QRectF bounds = boundingRect();
    const QRectF exposed = option->exposedRect & bounds;
    // Compares areas: a part of 200 by 100 needs 18,000 exposed, so 190 by 95 (18,050) counts and
    // 180 by 95 (17,100) does not. Counted drawings need not follow one another; the second one
    // turns the cache on.
    if (exposed.width() * exposed.height() >= WHOLE * bounds.width() * bounds.height() &&
        ++m_wholePaints >= WHOLE_PAINTS_BEFORE_CACHE) {
        m_cacheLater = false;
        // Put off to the event loop so that the item's flags and cache mode do not change in the
        // middle of its own painting. The flag cleared above stops a further paint from queuing
        // this twice, and the context object drops the call if the item dies first.
        QTimer::singleShot(0, this, [this] {
            setFlag(ItemUsesExtendedStyleOption, false);
            setCacheMode(DeviceCoordinateCache);
        });
    }
}

bool ArtworkPartItem::paintPrepared(QPainter* painter)
{
    // Emptied whatever the outcome, so a prepared picture gets one chance and later frames are
    // drawn the usual way.
    const std::shared_ptr<widgets::PreparedPicture> prepared = std::exchange(m_prepared, nullptr);
    if (!prepared)
        return false;
    const QTransform world = painter->worldTransform();
    const std::optional<widgets::PreparedPicture::Composite> ready = prepared->take(world);
    if (!ready || ready->image.isNull())
        return false;
    // The picture is already in device pixels, so it is drawn without a world transform, which is
    // then put back for the rest of the paint.
    painter->setWorldTransform(QTransform());
    painter->drawImage(ready->offset, ready->image);
    painter->setWorldTransform(world);
    ++m_preparedUses;
    return true;
}
