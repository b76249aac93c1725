#pragma once

#include <QGraphicsObject>

class QGraphicsRectItem;

// A scene item that can act as a button: while pressable it reports presses of the left button
// (on pointer down) and the pointer passing; otherwise it lets both through. While pressable it
// also takes the keyboard focus in the Tab order, shows a mark while Tab has put it there, and
// Enter or Space presses it.
class Pressable : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr quint32 FOCUS_COLOR = 0xE07000;
    static constexpr qreal FOCUS_MARGIN = 3;

    using QGraphicsObject::QGraphicsObject;

    void setPressable(bool pressable, bool handCursor = true);
    bool pressable() const { return m_pressable; }
    // The mark Tab's focus shows; null until the item first had it.
    QGraphicsRectItem* focusMark() const { return m_focusMark; }

Q_SIGNALS:
    void pressed();
    void rollOver();
    void rollOut();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_pressable = false;
    QGraphicsRectItem* m_focusMark = nullptr;
};
