#pragma once

#include <QGraphicsObject>

namespace widgets {

class Group;

// A vertical scroll pane: one content item seen through a window of the pane's size, moved by
// the wheel, by dragging the thumb or by pressing the track.
class ScrollPane : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal BAR_WIDTH = 12;
    static constexpr qreal BAR_GAP = 6;
    static constexpr qreal MIN_THUMB = 30;
    static constexpr qreal WHEEL_STEP = 40;

    ScrollPane(const QString& name, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The pane takes the content as its child; the pane's width fits it and the bar.
    void setContent(QGraphicsItem* content);
    QGraphicsItem* content() const { return m_content; }
    void setHeight(qreal height);
    qreal height() const { return m_height; }
    qreal width() const { return m_width; }

    qreal scrollPosition() const { return m_position; }
    qreal maxScroll() const;
    void scrollTo(qreal position);

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRectF trackRect() const;
    QRectF thumbRect() const;
    qreal contentHeight() const;
    void updateWindow();

    Group* m_window = nullptr;
    QGraphicsItem* m_content = nullptr;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_position = 0;
    bool m_draggingThumb = false;
    qreal m_grabOffset = 0;
};

} // namespace widgets
