#pragma once

#include <QGraphicsObject>

class Asset;

// The magnification tool: a plus and a minus button that step through a histology series, each
// with a greyed copy shown in its place at the end of the series.
class ZoomTool : public QGraphicsObject
{
    Q_OBJECT

public:
    enum class State
    {
        Lowest,
        Middle,
        Highest
    };

    explicit ZoomTool(const QString& name, QGraphicsItem* parent = nullptr);

    State state() const { return m_state; }
    void setState(State state);
    // The state of a position (from 1) in a series of that many rows.
    static State stateFor(int position, int count);

    Asset* art() const { return m_art; }
    Asset* plus() const { return m_plus; }
    Asset* minus() const { return m_minus; }
    Asset* plusg() const { return m_plusg; }
    Asset* minusg() const { return m_minusg; }
    qreal width() const;
    qreal height() const;

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

Q_SIGNALS:
    void plusPressed();
    void minusPressed();

private:
    Asset* m_art = nullptr;
    Asset* m_plus = nullptr;
    Asset* m_minus = nullptr;
    Asset* m_plusg = nullptr;
    Asset* m_minusg = nullptr;
    State m_state = State::Lowest;
};
