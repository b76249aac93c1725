#pragma once

#include <QGraphicsObject>

// A scene item that can act as a button: while pressable it reports presses of the left button
// (on pointer down) and the pointer passing; otherwise it lets both through.
class Pressable : public QGraphicsObject
{
    Q_OBJECT

public:
    using QGraphicsObject::QGraphicsObject;

    void setPressable(bool pressable, bool handCursor = true);
    bool pressable() const { return m_pressable; }

Q_SIGNALS:
    void pressed();
    void rollOver();
    void rollOut();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    bool m_pressable = false;
};
