#pragma once

#include <QFutureWatcher>
#include <QGraphicsObject>
#include <QImage>
#include <QPixmap>
#include <QPointer>

// One thumbnail pane of the gallery: the picture of one image, the row it stands for, and the
// frame that marks it as the current image or as the one under the pointer.
class GalleryThumb : public QGraphicsObject
{
    Q_OBJECT

public:
    enum class Frame
    {
        None,
        Current,
        Over
    };

    static constexpr qreal FRAME_WIDTH = 4;
    static constexpr quint32 CURRENT_COLOR = 0x00A9A9;
    static constexpr quint32 OVER_COLOR = 0x9A3333;
    static constexpr qint64 MAX_BYTES = 4 * 1024 * 1024;

    // index: position among the thumbnails; idx: the row it stands for.
    GalleryThumb(const QString& imageId, int index, int idx, QSizeF size, QGraphicsItem* parent);
    ~GalleryThumb() override;

    // Reads the picture; one that cannot be read or decoded leaves the pane empty.
    void load(const QString& address);

    const QString& imageId() const { return m_imageId; }
    int index() const { return m_index; }
    int idx() const { return m_idx; }
    bool hasPicture() const { return !m_picture.isNull(); }
    Frame frame() const { return m_frame; }
    void setFrame(Frame frame);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

Q_SIGNALS:
    void pressed();
    void rollOver();
    void rollOut();
    void pictureArrived();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QString m_imageId;
    int m_index;
    int m_idx;
    QSizeF m_size;
    QPixmap m_picture;
    Frame m_frame = Frame::None;
    QPointer<QFutureWatcher<QImage>> m_reading;
};
