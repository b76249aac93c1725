/*
 * Shows a line of text with a framed bar to its right. The constructor places the frame from the
 * measured text. Later calls only rewrite the fill's width inside that frame, by the share of
 * bytes loaded.
 */
#include "ProgressIndicator.h"

#include "core/Common.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>
#include <cmath>

ProgressIndicator::ProgressIndicator(TextManager& tm, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setFlag(ItemHasNoContents);
    m_text =
        tm.newSingleLineTF(this, QStringLiteral("progress_tf"), 0, 0, 0, QStringLiteral("imgProg"));
    m_text->setMarkup(QStringLiteral("<p>Loading</p>"));

    const qreal textWidth = m_text->width();
    // The text is measured after its markup is set, since the frame depends on its size: a text
    // 60.3 wide and 20 high gives a frame at 61.3, 8 that is 121 wide.
    const QRectF frame(textWidth + 1, std::ceil((m_text->height() - BAR_HEIGHT) / 2),
                       std::floor(2 * textWidth + 0.5), BAR_HEIGHT);
    m_fill = new QGraphicsRectItem(QRectF(frame.topLeft(), QSizeF(0, BAR_HEIGHT)), this);
    m_fill->setPen(Qt::NoPen);
    m_fill->setBrush(QColor(Common::teal));
    m_frame = new QGraphicsRectItem(frame, this);
    QPen pen{QColor(Common::color1)};
    pen.setWidthF(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_frame->setPen(pen);
    m_frame->setBrush(Qt::NoBrush);
}

QRectF ProgressIndicator::boundingRect() const
{
    return childrenBoundingRect();
}

void ProgressIndicator::setProgress(qint64 bytesLoaded, qint64 bytesTotal)
{
    const QRectF frame = frameRect();
    // A total of zero or less counts as nothing loaded, and the clamp keeps 150 of 100 bytes from
    // running past the frame.
    const qreal part =
        bytesTotal > 0 ? std::clamp(qreal(bytesLoaded) / qreal(bytesTotal), 0.0, 1.0) : 0.0;
    m_fill->setRect(QRectF(frame.topLeft(), QSizeF(frame.width() * part, frame.height())));
}

void ProgressIndicator::wipe()
{
    m_fill->setRect(QRectF(frameRect().topLeft(), QSizeF(0, BAR_HEIGHT)));
}

QRectF ProgressIndicator::frameRect() const
{
    return m_frame->rect();
}

QRectF ProgressIndicator::fillRect() const
{
    return m_fill->rect();
}
