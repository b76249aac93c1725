/*
 * Paints a layer through Qt's cached source pixmap, or skips it while covered. Whoever places or
 * removes the covering item has to report it through setCovered().
 */
#include "LayerCache.h"

#include <QPainter>

namespace widgets {

LayerCache::LayerCache(QObject* parent)
    : QGraphicsEffect(parent)
{}

void LayerCache::setCovered(bool covered)
{
    if (covered == m_covered)
        return;
    m_covered = covered;
    update();
}

void LayerCache::draw(QPainter* painter)
{
    if (m_covered)
        return;
    QPoint offset;
    const QPixmap layer = sourcePixmap(Qt::DeviceCoordinates, &offset, NoPad);
    if (layer.isNull())
        return;
    // Qt hands back the same pixmap until the layer changes.
    if (layer.cacheKey() != m_pixmapKey) {
        // The key serves only to count new pixmaps; the blit below happens either way.
        m_pixmapKey = layer.cacheKey();
        ++m_renders;
    }
    painter->save();
    // The offset is in device coordinates, so the painter must not transform it again.
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, layer);
    painter->restore();
}

} // namespace widgets
