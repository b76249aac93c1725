/*
 * Shows one thumbnail with an optional frame and reports presses and hovering as signals; the
 * frame is chosen from outside through setFrame(). load() reads and decodes on a pool thread, and
 * a future watcher brings the image back to the item's own thread, where it becomes a pixmap and
 * pictureArrived() is emitted. Until the first picture arrives, only the frame is painted.
 */
#include "GalleryThumb.h"

#include "util/FileLoader.h"

#include <QCursor>
#include <QFutureWatcher>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

GalleryThumb::GalleryThumb(const QString& imageId, int index, int idx, QSizeF size,
                           QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_imageId(imageId)
    , m_index(index)
    , m_idx(idx)
    , m_size(size)
{
    // Image "a1" at index 3 is named "a1_3_img".
    setObjectName(QStringLiteral("%1_%2_img").arg(imageId).arg(index));
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setCursor(Qt::PointingHandCursor);
}

GalleryThumb::~GalleryThumb() = default;

namespace {

// Runs off the GUI thread, so it returns a QImage: a QPixmap belongs to the GUI thread. A read
// that yields no bytes and data that does not decode as JPEG both end as a null image.
QImage readPicture(const QString& address)
{
    const std::optional<QByteArray> bytes = FileLoader::readNow(address, GalleryThumb::MAX_BYTES);
    return bytes ? QImage::fromData(*bytes, "JPG") : QImage();
}

} // namespace

// Read and decoded on a worker: a long row of thumbnails would otherwise hold up the image being
// opened. A new load drops the one before, whose answer never arrives.
void GalleryThumb::load(const QString& address)
{
    if (m_reading)
        m_reading->deleteLater();
    auto* watcher = new QFutureWatcher<QImage>(this);
    m_reading = watcher;
    // Having this item as context makes the handler run in the item's thread, where creating a
    // pixmap and asking for a repaint are allowed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Moves the image out instead of copying it; a future's result can be taken only once.
        const QImage image = watcher->future().takeResult();
        watcher->deleteLater();
        // A failed load leaves the previous picture in place and emits no pictureArrived(), so a
        // caller must not count on that signal.
        if (image.isNull())
            return;
        m_picture = QPixmap::fromImage(image);
        update();
        Q_EMIT pictureArrived();
    });
    // Set after the connection is made, so that even a read that finishes at once is reported.
    watcher->setFuture(QtConcurrent::run(readPicture, address));
}

void GalleryThumb::setFrame(Frame frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    update();
}

QRectF GalleryThumb::boundingRect() const
{
    // The frame is centred on the pane's edge and half its width falls outside: a frame 4 wide
    // needs a margin of 2 on each side.
    const qreal m = FRAME_WIDTH / 2;
    return QRectF(QPointF(0, 0), m_size).adjusted(-m, -m, m, m);
}

void GalleryThumb::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Shown at its own size; a picture larger than a pane is cut to the pane.
    if (!m_picture.isNull())
        painter->drawPixmap(QPointF(0, 0), m_picture,
                            QRectF(QPointF(0, 0), m_size).intersected(m_picture.rect()));
    if (m_frame == Frame::None)
        return;
    QPen pen(QColor(m_frame == Frame::Current ? CURRENT_COLOR : OVER_COLOR), FRAME_WIDTH);
    // Qt's default join cuts corners off; a mitre keeps the frame's corners square.
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Drawn after the picture so that the inner half of the frame lies over the picture's edge.
    painter->drawRect(QRectF(QPointF(0, 0), m_size));
}

void GalleryThumb::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Stops the press here, so that items beneath the thumbnail do not get it as well.
    event->accept();
    Q_EMIT pressed();
}

void GalleryThumb::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOver();
}

void GalleryThumb::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOut();
}
