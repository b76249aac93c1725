#pragma once

#include <QGraphicsObject>
#include <QImage>

// Where a video's frames are drawn in the scene: the latest frame, stretched to exactly the
// surface's size whatever the video's own proportions, so the player stacks, dims and clips like
// every other view.
class VideoSurface : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit VideoSurface(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {{0, 0}, m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    void setSize(const QSizeF& size);
    QSizeF size() const { return m_size; }
    void setFrame(const QImage& frame);
    void clearFrame();
    const QImage& frame() const { return m_frame; }

private:
    QSizeF m_size;
    QImage m_frame;
};
