#pragma once

#include <QGraphicsObject>

// The slide-out menu of the 3D Animations page: draws nothing of its own, covers its background
// for the pointer, and reports when the pointer leaves it and its items.
class SlideMenu : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit SlideMenu(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return m_area; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void setArea(const QRectF& area);

Q_SIGNALS:
    void left();

protected:
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QRectF m_area;
};
