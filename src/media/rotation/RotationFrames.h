#pragma once

#include <QGraphicsObject>

// The container of a rotation's frames: it clips them to the view once the view's size is
// known, and reports what the pointer does over it, in stage coordinates, while it listens.
class RotationFrames : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit RotationFrames(QGraphicsItem* parent = nullptr);

    // The view's size; from then on the frames are clipped to it.
    void setClip(const QSizeF& size);
    void setListening(bool listening);
    bool isListening() const { return m_listening; }

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

Q_SIGNALS:
    void rollOver(QPointF stagePos);
    void pointerOver(QPointF stagePos);
    void rollOut();
    void pressed(QPointF stagePos);
    void dragged(QPointF stagePos);
    void released(QPointF stagePos);
    void wheel(int delta);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    QSizeF m_size;
    bool m_listening = false;
};
