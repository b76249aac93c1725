#pragma once

#include <QGraphicsItem>

// An item that draws nothing and counts how often the scene draws it.
class PaintProbe : public QGraphicsItem
{
public:
    PaintProbe(QRectF rect, QGraphicsItem* parent)
        : QGraphicsItem(parent)
        , m_rect(rect)
    {}

    int paints() const { return m_paints; }

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { ++m_paints; }

private:
    QRectF m_rect;
    int m_paints = 0;
};
