#pragma once

#include "widgets/FrozenDrawing.h"

#include <QColor>
#include <QRectF>
#include <functional>
#include <memory>

class PreparedGlow;

// An outer glow: the item's own pixels blurred into a halo of one colour drawn beneath it. The
// halo's alpha is the blurred coverage times the strength, so a strength above 1 gives a denser
// halo than the item's own edge. The halo and the item are drawn once into a device pixmap and
// kept until the item, the glow or the device transform changes: fades only change the opacity.
// Given the item's drawing, the glow is made from it, at full opacity, and a worker makes it
// before the first paint.
class GlowEffect : public widgets::FrozenDrawing
{
    Q_OBJECT

public:
    // Paints the item in its own coordinates; may run on any thread, so it owns what it draws.
    using Painting = std::function<void(QPainter&)>;

    static constexpr qreal ALPHA = 0.75;
    static constexpr int BLUR = 5;   // box width in pixels, both directions
    static constexpr int PASSES = 2; // medium quality

    GlowEffect(const QColor& color, qreal strength, QObject* parent = nullptr);
    ~GlowEffect() override;

    QColor color() const { return m_color; }
    qreal strength() const { return m_strength; }
    void setGlow(const QColor& color, qreal strength);
    // The item's drawing within bounds, and the device transform its next paint is expected to
    // have, for which a worker composes the glow now.
    void setDrawing(Painting painting, const QRectF& bounds, const QTransform& expected);
    // Paints that found the glow ready and the worker's glow for them; for tests.
    int preparedUses() const { return m_preparedUses; }
    bool preparedComposed() const;

    QRectF boundingRectFor(const QRectF& rect) const override;

    // The halo of an ARGB32 premultiplied picture, same size.
    static QImage halo(const QImage& source, const QColor& color, qreal strength);
    // A drawing and its halo, for a paint with this device transform; through offset where the
    // picture goes on the device. Safe on any thread.
    static QImage composite(const Painting& painting, const QRectF& bounds,
                            const QTransform& device, const QColor& color, qreal strength,
                            QPoint* offset);

protected:
    QPixmap compose(const QTransform& device, QPoint* offset) override;

private:
    void prepare();

    QColor m_color;
    qreal m_strength;
    Painting m_painting;
    QRectF m_bounds;
    QTransform m_expected;
    std::shared_ptr<PreparedGlow> m_prepared;
    int m_preparedUses = 0;
};
