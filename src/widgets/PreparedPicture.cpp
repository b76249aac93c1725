/*
 * Runs a picture's work at most once, on a pool thread or on the thread that paints, and hands the
 * image over at the paint. An atomic claim picks who runs it; a paint that comes second waits on
 * the condition variable. Until m_done is set, only the claim's winner touches m_work and m_image.
 */
#include "PreparedPicture.h"

#include <QThreadPool>
#include <cmath>

namespace widgets {

PreparedPicture::PreparedPicture(Work work, const QTransform& device, QPoint offset)
    : m_work(std::move(work))
    , m_device(device)
    , m_offset(offset)
{}

std::shared_ptr<PreparedPicture> PreparedPicture::start(Work work, const QTransform& device,
                                                        QPoint offset)
{
    // The task shares ownership, so the picture outlives a caller that drops it early.
    auto picture = std::make_shared<PreparedPicture>(std::move(work), device, offset);
    QThreadPool::globalInstance()->start([picture] {
        if (!picture->claim())
            return;
        // Emptying m_work frees what it captured as soon as it has run.
        picture->m_image = std::exchange(picture->m_work, nullptr)();
        picture->m_madeByWorker = true;
        picture->finish();
    });
    return picture;
}

bool PreparedPicture::claim()
{
    return !m_claimed.exchange(true);
}

void PreparedPicture::finish()
{
    // Setting m_done under the mutex keeps a waiter from missing the wake-up between its check and
    // its sleep.
    const std::lock_guard lock(m_mutex);
    m_done = true;
    m_finished.notify_all();
}

std::optional<PreparedPicture::Composite> PreparedPicture::take(const QTransform& device)
{
    const std::optional<QPoint> move = wholePixelMove(m_device, device);
    if (!move) {
        cancel();
        return std::nullopt;
    }
    if (claim()) {
        m_image = std::exchange(m_work, nullptr)();
    } else {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done; });
    }
    // Prepared at translation (10, 20) with offset (3, 4) and painted at (15, 18), the image goes
    // to (8, 2).
    return Composite{.image = std::move(m_image), .offset = m_offset + *move};
}

std::optional<QPoint> PreparedPicture::wholePixelMove(const QTransform& from, const QTransform& to)
{
    if (!from.isAffine() || !to.isAffine() || from.m11() != to.m11() || from.m12() != to.m12() ||
        from.m21() != to.m21() || from.m22() != to.m22())
        return std::nullopt;
    const auto bounded = [](qreal v) { return std::abs(v) < MAX_TRANSLATION; };
    if (!bounded(from.dx()) || !bounded(from.dy()) || !bounded(to.dx()) || !bounded(to.dy()))
        return std::nullopt;
    const qreal dx = to.dx() - from.dx();
    const qreal dy = to.dy() - from.dy();
    if (std::floor(dx) != dx || std::floor(dy) != dy)
        return std::nullopt;
    return QPoint(int(dx), int(dy));
}

} // namespace widgets
