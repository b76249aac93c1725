/*
 * Draws the latest video frame stretched over its whole area, whatever the frame's proportions, or
 * black while there is none.
 */
#include "VideoSurface.h"

#include <QPainter>

VideoSurface::VideoSurface(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(QStringLiteral("vplayer"));
}

void VideoSurface::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF area = boundingRect();
    if (m_frame.isNull()) {
        painter->fillRect(area, Qt::black);
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(area, m_frame);
}

void VideoSurface::setSize(const QSizeF& size)
{
    // An unchanged size costs the scene no geometry update.
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
}

void VideoSurface::setFrame(const QImage& frame)
{
    // QImage shares its data, so no pixels are copied here.
    m_frame = frame;
    update();
}

void VideoSurface::clearFrame()
{
    m_frame = {};
    update();
}
