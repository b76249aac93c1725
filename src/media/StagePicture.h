#pragma once

#include <QGraphicsItem>
#include <QImage>

class QGraphicsScene;

// What the stage showed beneath an overlay, dimmed, drawn in place of the pages the overlay
// covers. It is drawn in pieces around a hole that the overlay fills with something opaque, so
// that what changes inside the hole never draws any of it.
class StagePicture : public QGraphicsItem
{
public:
    // picture: the stage at rect, in the item's coordinates.
    StagePicture(const QImage& picture, const QRectF& rect, QGraphicsItem* parent = nullptr);

    // What the views of scene show of rect (scene coordinates) now, dimmed to dim: black at that
    // opacity over it. Null when no view shows the scene.
    static QImage take(const QGraphicsScene& scene, const QRectF& rect, qreal dim);

    // Leaves out hole (item coordinates, rounded in to whole pixels); an empty hole leaves
    // out nothing.
    void leaveOpen(const QRectF& hole);
    QRectF hole() const { return m_hole; }
    // The pieces drawn, in item coordinates.
    QList<QRectF> pieces() const;

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    QImage m_picture;
    QRectF m_rect;
    QRectF m_hole;
};
