#pragma once

#include <QImage>
#include <QPoint>
#include <QTransform>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace widgets {

// Device pixels made on a worker before their first paint, for the device transform that paint
// is expected to have. Whoever comes first makes them: when the paint comes before a worker has
// started, the interface thread makes them itself, otherwise it waits for the worker to end. The
// work only touches what it owns, so the picture may be dropped at any time.
class PreparedPicture
{
public:
    struct Composite
    {
        QImage image;
        QPoint offset; // where the image goes on the device
    };
    // Makes the picture for the expected transform; runs once, on whichever thread comes first.
    using Work = std::function<QImage()>;

    PreparedPicture(Work work, const QTransform& device, QPoint offset);

    // A picture being made on the shared pool.
    static std::shared_ptr<PreparedPicture> start(Work work, const QTransform& device,
                                                  QPoint offset);

    // The picture for a paint with this device transform, or nothing when it was prepared for
    // another one; a move by whole device pixels keeps every pixel, anything else does not.
    std::optional<Composite> take(const QTransform& device);
    // No longer wanted: a worker that has not started on it skips it.
    void cancel() { claim(); }
    // A worker has made it; for tests.
    bool composed() const { return m_madeByWorker.load(); }

    // Beyond this a whole-pixel difference of two translations is no longer exact.
    static constexpr qreal MAX_TRANSLATION = 1 << 20;

    // How far, in whole device pixels, a drawing made for one transform lies from the same
    // drawing made for another, when the two differ by such a move only.
    static std::optional<QPoint> wholePixelMove(const QTransform& from, const QTransform& to);

private:
    bool claim();
    void finish();

    Work m_work;
    const QTransform m_device;
    const QPoint m_offset;
    std::atomic<bool> m_claimed = false;
    std::atomic<bool> m_madeByWorker = false;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    QImage m_image;
};

} // namespace widgets
