#pragma once

#include <QGraphicsRectItem>
#include <QPointer>

class gyrotel;

// The white a rotation stands on, so that a zoomed-out frame has a white margin. Where the
// frame shown covers it with opaque pixels it is not drawn: each turn would draw it for nothing.
class RotationBackground : public QGraphicsRectItem
{
public:
    explicit RotationBackground(QGraphicsItem* parent = nullptr);

    void setView(gyrotel* vr) { m_vr = vr; }
    // What is drawn of the rectangle now, in item coordinates.
    QList<QRectF> shownParts() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QPointer<gyrotel> m_vr;
};
