#pragma once

#include <QGraphicsObject>

class Asset;

// A pre-drawn button that acts on a completed click: pressed and released over it. A press that
// ends elsewhere does nothing.
class ClickButton : public QGraphicsObject
{
    Q_OBJECT

public:
    ClickButton(const QString& artwork, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // A button that does not react ignores the pointer and never reports a click.
    void setReacting(bool reacting);
    bool isReacting() const { return m_reacting; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Asset* m_artwork;
    bool m_reacting = false;
};
