/*
 * Keeps a device pixmap between paints and blits it while transform and device size stay the same.
 * Changes to the source's bounds drop it, other source changes do not, so those need invalidate().
 */
#include "FrozenDrawing.h"

#include <QPainter>

namespace widgets {

FrozenDrawing::FrozenDrawing(QObject* parent)
    : QGraphicsEffect(parent)
{}

void FrozenDrawing::invalidate()
{
    m_cache = QPixmap();
    update();
}

void FrozenDrawing::sourceChanged(ChangeFlags flags)
{
    if (flags & (SourceAttached | SourceDetached | SourceBoundingRectChanged))
        invalidate();
}

QPixmap FrozenDrawing::compose(const QTransform&, QPoint* offset)
{
    return sourcePixmap(Qt::DeviceCoordinates, offset, NoPad);
}

void FrozenDrawing::draw(QPainter* painter)
{
    const QPaintDevice* device = painter->device();
    // Qt clips a device-coordinate pixmap to the device, so one made for a smaller device may lack
    // parts.
    const QSize deviceSize = device ? QSize(device->width(), device->height()) : QSize();
    if (m_cache.isNull() || painter->worldTransform() != m_transform ||
        deviceSize != m_deviceSize) {
        m_cache = compose(painter->worldTransform(), &m_offset);
        // The cache stays null, so the next paint tries again.
        if (m_cache.isNull())
            return;
        m_transform = painter->worldTransform();
        m_deviceSize = deviceSize;
        ++m_renders;
    }
    painter->save();
    // Pixmap and offset are already in device pixels; the item's transform would apply twice.
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(m_offset, m_cache);
    painter->restore();
}

} // namespace widgets
