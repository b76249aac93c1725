#pragma once

#include "image/GlowEffect.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// A glow composed on a worker before its first paint, for the device transform that paint is
// expected to have. Whoever comes first composes it: when the paint comes before a worker has
// started, the interface thread composes it itself, otherwise it waits for the worker to end.
// The worker only touches what this object owns, so the glow may be dropped at any time; the
// pictures are made on the thread that starts it.
class PreparedGlow
{
public:
    struct Composite
    {
        QImage image;
        QPoint offset;
    };

    PreparedGlow(GlowEffect::Painting painting, const QRectF& bounds, const QTransform& device,
                 const QColor& color, qreal strength);

    // A glow being composed on the shared pool.
    static std::shared_ptr<PreparedGlow> start(GlowEffect::Painting painting, const QRectF& bounds,
                                               const QTransform& device, const QColor& color,
                                               qreal strength);

    // The composite for a paint with this device transform, or nothing when it was prepared for
    // another one; a move by whole device pixels keeps every pixel, anything else does not.
    std::optional<Composite> take(const QTransform& device);
    // No longer wanted: a worker that has not started on it skips it.
    void cancel() { claim(); }
    // A worker has composed it; for tests.
    bool composed() const { return m_composedByWorker.load(); }

    // How far, in whole device pixels, a drawing made for one transform lies from the same
    // drawing made for another, when the two differ by such a move only.
    static std::optional<QPoint> wholePixelMove(const QTransform& from, const QTransform& to);

private:
    bool claim();
    void compose();
    void finish();

    const GlowEffect::Painting m_painting;
    const QTransform m_device;
    const QColor m_color;
    const qreal m_strength;
    std::atomic<bool> m_claimed = false;
    std::atomic<bool> m_composedByWorker = false;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    GlowEffect::Canvas m_canvas;
};
