#pragma once

#include <QGraphicsObject>
#include <QPainterPath>

namespace widgets {

// A named container that draws nothing; with a clip path it hides every part of its children
// outside that path, for drawing and for the pointer alike.
class Group : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit Group(const QString& name, QGraphicsItem* parent = nullptr);
    // A group that only holds its children and is never painted itself.
    static Group* container(const QString& name, QGraphicsItem* parent);

    QRectF boundingRect() const override { return m_clip.boundingRect(); }
    QPainterPath shape() const override { return m_clip; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    void setClipPath(const QPainterPath& clip);
    const QPainterPath& clipPath() const { return m_clip; }

    // A rounded rectangle as drawn with a corner ellipse of that size.
    static QPainterPath roundedRect(const QRectF& rect, qreal ellipse);

private:
    QPainterPath m_clip;
};

} // namespace widgets
