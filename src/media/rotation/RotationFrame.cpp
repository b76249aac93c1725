#include "RotationFrame.h"

#include <QPainter>

RotationFrame::RotationFrame(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void RotationFrame::setImage(const QImage& image)
{
    m_image = image;
    setDisplaySize(image.size());
}

void RotationFrame::setDisplaySize(const QSizeF& size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
}

QRectF RotationFrame::boundingRect() const
{
    return {QPointF(), m_size};
}

void RotationFrame::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_image.isNull())
        return;
    // At its own size the frame is copied, not resampled, also at a fraction of a pixel. The
    // hint is set either way: the painter may come with what the item before it left.
    const bool ownSize = m_size == QSizeF(m_image.size());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, !ownSize);
    if (ownSize)
        painter->drawImage(QPointF(), m_image);
    else
        painter->drawImage(boundingRect(), m_image);
}
