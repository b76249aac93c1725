/*
 * Composes a glow ahead of its first painting, on a pool thread or, if none has begun by then, on
 * the thread that asks for it. An atomic claim lets just one side compose; a mutex and condition
 * variable let the taker wait for a worker already at it. The result stays usable if the view has
 * since moved by whole pixels.
 */
#include "PreparedGlow.h"

#include <QThreadPool>
#include <cmath>

namespace {

// Beyond this a whole-pixel difference of two translations is no longer exact.
constexpr qreal MAX_TRANSLATION = 1 << 20;

} // namespace

PreparedGlow::PreparedGlow(GlowEffect::Painting painting, const QRectF& bounds,
                           const QTransform& device, const QColor& color, qreal strength)
    : m_painting(std::move(painting))
    , m_device(device)
    , m_color(color)
    , m_strength(strength)
    , m_canvas(GlowEffect::canvas(bounds, device))
{}

std::shared_ptr<PreparedGlow> PreparedGlow::start(GlowEffect::Painting painting,
                                                  const QRectF& bounds, const QTransform& device,
                                                  const QColor& color, qreal strength)
{
    auto glow =
        std::make_shared<PreparedGlow>(std::move(painting), bounds, device, color, strength);
    // The task shares ownership, so the glow outlives a caller that lets go of it early.
    QThreadPool::globalInstance()->start([glow] {
        if (!glow->claim())
            return;
        glow->compose();
        glow->m_composedByWorker = true;
        glow->finish();
    });
    return glow;
}

bool PreparedGlow::claim()
{
    // The exchange returns the old value: the first caller gets true, later ones false.
    return !m_claimed.exchange(true);
}

void PreparedGlow::compose()
{
    GlowEffect::composite(m_painting, m_device, m_color, m_strength, m_canvas);
}

void PreparedGlow::finish()
{
    const std::lock_guard lock(m_mutex);
    m_done = true;
    m_finished.notify_all();
}

// Call it once: the image is moved out, and a composition made here never sets the done flag a
// second call would wait for.
std::optional<PreparedGlow::Composite> PreparedGlow::take(const QTransform& device)
{
    const std::optional<QPoint> move = wholePixelMove(m_device, device);
    if (!move) {
        cancel();
        return std::nullopt;
    }
    if (claim()) {
        compose();
    } else {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done; });
    }
    return Composite{.image = std::move(m_canvas.glow), .offset = m_canvas.offset + *move};
}

std::optional<QPoint> PreparedGlow::wholePixelMove(const QTransform& from, const QTransform& to)
{
    // Compared exactly, since any change of scale or rotation needs other pixels.
    if (!from.isAffine() || !to.isAffine() || from.m11() != to.m11() || from.m12() != to.m12() ||
        from.m21() != to.m21() || from.m22() != to.m22())
        return std::nullopt;
    const auto bounded = [](qreal v) { return std::abs(v) < MAX_TRANSLATION; };
    if (!bounded(from.dx()) || !bounded(from.dy()) || !bounded(to.dx()) || !bounded(to.dy()))
        return std::nullopt;
    const qreal dx = to.dx() - from.dx();
    const qreal dy = to.dy() - from.dy();
    // From 10.25 to 13.25 is a move of 3 and passes; from 10.25 to 13.5 is 3.25 and would need
    // resampling.
    if (std::floor(dx) != dx || std::floor(dy) != dy)
        return std::nullopt;
    return QPoint(int(dx), int(dy));
}
