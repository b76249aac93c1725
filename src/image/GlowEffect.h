#pragma once

#include "widgets/FrozenDrawing.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <functional>
#include <memory>

namespace widgets {
class PreparedPicture;
}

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
    // How many paints used a glow made beforehand, and whether a worker has made the current
    // one; for tests.
    int preparedUses() const { return m_preparedUses; }
    bool preparedComposed() const;

    QRectF boundingRectFor(const QRectF& rect) const override;

    // The halo of an ARGB32 premultiplied picture, same size.
    static QImage halo(const QImage& source, const QColor& color, qreal strength);

    // The pictures a glow is made in for a paint with this device transform, and where the
    // glow goes on the device; null when there is nothing to draw. Made by the thread that keeps
    // the glow, so that its memory goes back to where it came from.
    struct Canvas
    {
        QImage strokes;
        QImage glow;
        QPoint offset;
    };
    static Canvas canvas(const QRectF& bounds, const QTransform& device);
    // The drawing and its halo into the canvas's glow. Safe on any thread.
    static void composite(const Painting& painting, const QTransform& device, const QColor& color,
                          qreal strength, Canvas& canvas);

protected:
    QPixmap compose(const QTransform& device, QPoint* offset) override;

private:
    void prepare();

    QColor m_color;
    qreal m_strength;
    Painting m_painting;
    QRectF m_bounds;
    QTransform m_expected;
    std::shared_ptr<widgets::PreparedPicture> m_prepared;
    int m_preparedUses = 0;
};
