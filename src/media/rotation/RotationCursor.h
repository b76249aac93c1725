#pragma once

#include <QGraphicsObject>

class Asset;

// The hand that stands in for the system pointer over a rotation: open while the pointer
// passes, closed while it drags. It never takes the pointer's events itself.
class RotationCursor : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit RotationCursor(QGraphicsItem* parent = nullptr);

    void showOpen();
    void showClosed();
    bool isClosed() const;
    // Puts the hand's centre at the point (in the parent's coordinates).
    void moveTo(const QPointF& point);

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    Asset* m_open = nullptr;
    Asset* m_closed = nullptr;
};
