#pragma once

#include <QGraphicsObject>

// Holds the help or credits page: one tall artwork in a vertical scroll pane.
class OsmiraImageScroller : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit OsmiraImageScroller(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};
