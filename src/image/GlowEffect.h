#pragma once

#include "widgets/FrozenDrawing.h"

#include <QColor>

// An outer glow: the item's own pixels blurred into a halo of one colour drawn beneath it. The
// halo's alpha is the blurred coverage times the strength, so a strength above 1 gives a denser
// halo than the item's own edge. The halo and the item are drawn once into a device pixmap and
// kept until the item, the glow or the device transform changes: fades only change the opacity.
class GlowEffect : public widgets::FrozenDrawing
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

    QRectF boundingRectFor(const QRectF& rect) const override;

    // The halo of an ARGB32 premultiplied picture, same size.
    static QImage halo(const QImage& source, const QColor& color, qreal strength);

protected:
    QPixmap compose(QPoint* offset) override;

private:
    QColor m_color;
    qreal m_strength;
};
