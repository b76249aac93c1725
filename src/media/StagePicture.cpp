/*
 * Renders what a scene's first view shows into a darkened image, then cuts that image into child
 * pixmap items around a hole. The item itself paints nothing, so a new hole means new children.
 * The hole has to be stored before the cutting, since pieces() derives the layout from it.
 */
#include "StagePicture.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPixmap>
#include <cmath>

StagePicture::StagePicture(const QImage& picture, const QRectF& rect, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_picture(picture)
    , m_rect(rect)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    leaveOpen({});
}

QImage StagePicture::take(const QGraphicsScene& scene, const QRectF& rect, qreal dim)
{
    const QList<QGraphicsView*> views = scene.views();
    if (views.isEmpty() || rect.isEmpty())
        return {};
    QGraphicsView* view = views.first();
    const qreal ratio = view->devicePixelRatioF();
    // Sized in device pixels: at a ratio of 2, an 800 by 600 rectangle needs a 1600 by 1200 image.
    QImage picture((rect.size() * ratio).toSize(), QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    picture.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn over it.
    picture.fill(view->backgroundBrush().color());
    QPainter painter(&picture);
    painter.setRenderHints(view->renderHints());
    const QRectF target(QPointF(), rect.size());
    view->render(&painter, target, view->mapFromScene(rect).boundingRect());
    // At a dim of 0.6 a white pixel of 255 ends up near 102.
    painter.setOpacity(dim);
    painter.fillRect(target, Qt::black);
    return picture;
}

void StagePicture::leaveOpen(const QRectF& hole)
{
    qDeleteAll(childItems());
    // Rounded in: a pixel the hole covers only in part shows the picture beneath it.
    const QRectF inner = QRectF(QPointF(std::ceil(hole.left()), std::ceil(hole.top())),
                                QPointF(std::floor(hole.right()), std::floor(hole.bottom())));
    // A hole from 10.2 to 10.8 rounds to 11 and 10, a negative width, and so counts as no hole.
    m_hole = hole.isEmpty() || inner.isEmpty() ? QRectF() : inner & m_rect;
    const qreal ratio = m_picture.devicePixelRatio();
    for (const QRectF& piece : pieces()) {
        // Pieces are in item coordinates but the image starts at its own corner, hence the shift
        // before scaling to device pixels.
        const QRectF source = piece.translated(-m_rect.topLeft());
        QPixmap pixmap = QPixmap::fromImage(
            m_picture.copy(QRectF(source.topLeft() * ratio, source.size() * ratio).toRect()));
        pixmap.setDevicePixelRatio(ratio);
        auto* item = new QGraphicsPixmapItem(pixmap, this);
        item->setPos(piece.topLeft());
        item->setAcceptedMouseButtons(Qt::NoButton);
    }
}

QList<QRectF> StagePicture::pieces() const
{
    if (m_hole.isEmpty())
        return {m_rect};
    const QRectF& r = m_rect;
    const QRectF& h = m_hole;
    const QList<QRectF> all{{r.left(), r.top(), r.width(), h.top() - r.top()},
                            {r.left(), h.bottom(), r.width(), r.bottom() - h.bottom()},
                            {r.left(), h.top(), h.left() - r.left(), h.height()},
                            {h.right(), h.top(), r.right() - h.right(), h.height()}};
    QList<QRectF> kept;
    for (const QRectF& piece : all) {
        if (!piece.isEmpty())
            kept << piece;
    }
    return kept;
}
