#pragma once

#include <QGraphicsObject>
#include <QList>

class Asset;
class TextField;
class TextManager;

// The layer slider of Self Review: the artwork SliderLayerTool at half size, with one numbered
// tick per layer of the current stack beside its track. A press on the track, or dropping the
// dragged head, picks the tick nearest to that height.
class LayerSlider : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal SCALE = 0.5;
    static constexpr qreal TICK_X = -10;
    static constexpr qreal NUMBER_X = -30;
    static constexpr qreal HEAD_OFFSET = 5;

    // numberSheet: the style sheet of tm in which the tick numbers are written.
    LayerSlider(TextManager& tm, const QString& numberSheet, QGraphicsItem* parent = nullptr);

    // Drag flag cleared, ticks and numbers removed, slider hidden.
    void resetSlider();
    // Ticks 1 to numLayers with the head on tick position (from 1); then shown.
    void build(int numLayers, int position);
    // The index (from 0) of the tick nearest to y, the upper one on a tie, with the head put on
    // it; -1 when there are no ticks.
    int pick(qreal y);

    Asset* art() const { return m_art; }
    Asset* track() const { return m_track; }
    Asset* head() const { return m_head; }
    const QList<Asset*>& sliderTicArray() const { return m_ticks; }
    const QList<Asset*>& sliderTextArray() const { return m_numbers; }
    bool mouseDown() const { return m_mouseDown; }
    // Where the head may be dragged: its x fixed, its y from the track's top + 5 to the track's
    // height.
    QRectF rectTrack() const { return m_rectTrack; }
    // The slider's size as its parent sees it.
    qreal width() const;
    qreal height() const;

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

Q_SIGNALS:
    // A layer was picked by a press on the track or by dropping the head.
    void layerPicked(int index);

protected:
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

private:
    bool onTrackEvent(QEvent* event);
    bool onHeadEvent(QEvent* event);
    void drop();

    TextManager& m_tm;
    QString m_numberSheet;
    Asset* m_art = nullptr;
    Asset* m_track = nullptr;
    Asset* m_head = nullptr;
    QList<Asset*> m_ticks;
    QList<Asset*> m_numbers;
    QRectF m_rectTrack;
    bool m_mouseDown = false;
    qreal m_grabOffset = 0;
};
