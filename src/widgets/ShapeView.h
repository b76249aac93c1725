#pragma once

#include <QBrush>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QPen>

namespace widgets {

// A drawn outline or fill (a tab, a border, a rule) that can report the pointer passing over it.
class ShapeView : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit ShapeView(const QString& name, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return m_area; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // area: what is drawn and what the pointer finds; pen and brush may be empty.
    void setDrawing(const QPainterPath& area, const QPen& pen, const QBrush& brush);
    const QPainterPath& area() const { return m_area; }
    // Reports rollOver and rollOut while true.
    void setHoverable(bool hoverable);

    // A square-capped, mitre-joined line of the given width and colour.
    static QPen outline(qreal width, quint32 color);

Q_SIGNALS:
    void rollOver();
    void rollOut();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QPainterPath m_area;
    QPen m_pen{Qt::NoPen};
    QBrush m_brush;
};

} // namespace widgets
