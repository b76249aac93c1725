#pragma once

#include <QGraphicsObject>

class Asset;
class QGraphicsColorizeEffect;
class QTimer;

// The volume control: a speaker icon that unfolds a vertical slider. Its value, 0 to 100, shows
// in the icon's four states; nothing else reads it.
class AudioSliderassets : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr int MINIMUM = 0;
    static constexpr int MAXIMUM = 100;
    static constexpr int ICON_STATES = 4;

    explicit AudioSliderassets(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    int volume() const { return m_value; }
    bool isUnfolded() const { return m_unfolded; }
    bool isDragging() const { return m_dragging; }
    int iconState() const;
    // The knob's travel: from the top of the track (loudest) over the track's height.
    qreal min_y() const { return m_minY; }
    qreal max_y() const { return m_maxY; }

    Asset* bg_mc() const { return m_bg; }
    Asset* track_mc() const { return m_track; }
    Asset* handle_mc() const { return m_handle; }
    Asset* icon_mc() const { return m_icon; }

    // The icon state that shows a value: 1 silent to 4 loud.
    static int stateFor(int value);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    Asset* addPart(const QString& artwork, const QString& name, QPointF pos);
    void setUnfolded(bool unfolded);
    void endDrag();
    void readKnob();
    void setValue(int value);
    QRectF iconRect() const;
    QRectF knobRect() const;

    Asset* m_bg = nullptr;
    Asset* m_track = nullptr;
    Asset* m_handle = nullptr;
    Asset* m_icon = nullptr;
    QGraphicsColorizeEffect* m_tint = nullptr;
    QTimer* m_frames = nullptr;
    qreal m_minY = 0;
    qreal m_maxY = 0;
    qreal m_grabOffset = 0;
    int m_value = MAXIMUM;
    bool m_unfolded = false;
    bool m_dragging = false;
    bool m_iconPressed = false;
};
