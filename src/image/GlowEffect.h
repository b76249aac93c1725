#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPixmap>
#include <QTransform>

// An outer glow: the item's own pixels blurred into a halo of one colour drawn beneath it. The
// halo's alpha is the blurred coverage times the strength, so a strength above 1 gives a denser
// halo than the item's own edge. The halo and the item are drawn once into a device pixmap and
// kept until the item, the glow or the device transform changes: fades only change the opacity.
class GlowEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    static constexpr qreal ALPHA = 0.75;
    static constexpr int BLUR = 5;   // box width in pixels, both directions
    static constexpr int PASSES = 2; // medium quality

    GlowEffect(const QColor& color, qreal strength, QObject* parent = nullptr);

    QColor color() const { return m_color; }
    qreal strength() const { return m_strength; }
    void setGlow(const QColor& color, qreal strength);

    // The owner's drawing changed in a way the effect cannot see (a child's strokes).
    void invalidate();

    // How many times the halo was computed; for tests.
    int renders() const { return m_renders; }

    QRectF boundingRectFor(const QRectF& rect) const override;

    // The halo of an ARGB32 premultiplied picture, same size.
    static QImage halo(const QImage& source, const QColor& color, qreal strength);

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    QColor m_color;
    qreal m_strength;
    QPixmap m_cache;
    QPoint m_offset;
    QTransform m_transform;
    QSize m_deviceSize;
    int m_renders = 0;
};
