/*
 * Fills a rectangle with its brush except where the attached view's opaque area covers it. The
 * uncovered rest is split into at most four strips, worked out afresh at each paint.
 */
#include "RotationBackground.h"

#include "media/rotation/gyrotel.h"

#include <QPainter>
#include <cmath>

RotationBackground::RotationBackground(QGraphicsItem* parent)
    : QGraphicsRectItem(parent)
{
    setBrush(Qt::white);
    setPen(Qt::NoPen);
    setAcceptedMouseButtons(Qt::NoButton);
}

QList<QRectF> RotationBackground::shownParts() const
{
    const QRectF r = rect();
    if (r.isEmpty())
        return {};
    QRectF covered;
    if (m_vr && m_vr->isVisible())
        covered = mapRectFromItem(m_vr, m_vr->opaqueRect()) & r;
    // Only whole pixels count as covered: a frame's edge may be blended.
    const qreal left = std::ceil(covered.left());
    const qreal top = std::ceil(covered.top());
    const qreal right = std::floor(covered.right());
    const qreal bottom = std::floor(covered.bottom());
    if (covered.isEmpty() || right <= left || bottom <= top)
        return {r};
    // The strips above and below take the full width and the side strips only the covered height,
    // so none overlap. A 100 by 100 rectangle covered from (10, 20) to (90, 80) gives two strips
    // of 100 by 20 and two of 10 by 60.
    const QList<QRectF> all{{r.left(), r.top(), r.width(), top - r.top()},
                            {r.left(), bottom, r.width(), r.bottom() - bottom},
                            {r.left(), top, left - r.left(), bottom - top},
                            {right, top, r.right() - right, bottom - top}};
    QList<QRectF> parts;
    for (const QRectF& part : all) {
        // Where the frame reaches an edge, that strip has no width or height.
        if (!part.isEmpty())
            parts << part;
    }
    return parts;
}

void RotationBackground::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    for (const QRectF& part : shownParts())
        painter->fillRect(part, brush());
}
