#pragma once

#include <QGraphicsObject>
#include <QList>

// A round choice button without a label; pressed (on pointer down) when enabled.
class RadioButton : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal SIZE = 18;
    static constexpr quint32 RING_COLOR = 0x008B8B;
    static constexpr quint32 DOT_COLOR = 0x02A7A9;
    static constexpr qreal DISABLED_OPACITY = 0.55;

    explicit RadioButton(QGraphicsItem* parent = nullptr);

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    // Also dims the button, which then takes no presses.
    void setActive(bool active);

    // The choices of one question: only the one at index checked; all of them taking presses or
    // none, as when the answer has been graded.
    static void checkOnly(const QList<RadioButton*>& choices, qsizetype index);
    static void setAllActive(const QList<RadioButton*>& choices, bool active);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool m_checked = false;
};
