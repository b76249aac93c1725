/*
 * Makes images over recycled pixel buffers. image() takes a free buffer of the right byte count or
 * allocates one, and gives QImage a Lease as its cleanup data. When the last copy goes, giveBack
 * recovers the lease and keep puts the buffer back on the list, dropping the oldest ones over the
 * limits. The list is the state threads share, and m_mutex guards it.
 */
#include "ImageBuffers.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>

struct ImageBuffers::Lease
{
    // Weak, so that an image does not keep its maker alive.
    std::weak_ptr<ImageBuffers> owner;
    Buffer buffer;
};

QImage ImageBuffers::image(QSize size, QImage::Format format)
{
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() != 32)
        return {};
    const qint64 bytesPerLine = qint64(size.width()) * 4;
    // Dividing avoids an overflow; the isEmpty() test above rules out a height of 0.
    if (bytesPerLine > std::numeric_limits<int>::max() / size.height())
        return {};
    const auto bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    auto lease = std::make_unique<Lease>();
    lease->owner = weak_from_this();
    {
        const std::lock_guard lock(m_mutex);
        // The one given back last is the likeliest to be in the cache still.
        const auto found = std::find_if(m_free.rbegin(), m_free.rend(),
                                        [bytes](const Buffer& b) { return b.bytes == bytes; });
        // Byte counts are compared, not shapes: 1000 by 500 and 500 by 1000 pixels both need
        // 2,000,000 bytes and can share a buffer.
        if (found != m_free.rend()) {
            lease->buffer = std::move(*found);
            // base() of a reverse iterator points one element further on, hence the step before
            // it.
            m_free.erase(std::next(found).base());
        }
    }
    if (!lease->buffer.data) {
        lease->buffer.data.reset(new (std::nothrow) uchar[bytes]);
        if (!lease->buffer.data)
            return {};
        lease->buffer.bytes = bytes;
    }
    uchar* data = lease->buffer.data.get();
    QImage made(data, size.width(), size.height(), bytesPerLine, format, &ImageBuffers::giveBack,
                lease.get());
    if (made.isNull())
        return {};
    lease.release(); // now the image's: giveBack takes it when its last copy goes
    return made;
}

std::size_t ImageBuffers::kept() const
{
    const std::lock_guard lock(m_mutex);
    return m_free.size();
}

void ImageBuffers::giveBack(void* info)
{
    // Owns the lease again, so with the maker gone the buffer is freed here.
    std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
    if (const std::shared_ptr<ImageBuffers> owner = lease->owner.lock())
        owner->keep(std::move(lease->buffer));
}

void ImageBuffers::keep(Buffer buffer)
{
    // Kept, such a buffer would push out all the others and then itself.
    if (buffer.bytes > KEPT_BYTES)
        return;
    const std::lock_guard lock(m_mutex);
    m_free.push_back(std::move(buffer));
    const auto total = [this] {
        return std::accumulate(m_free.begin(), m_free.end(), std::size_t(0),
                               [](std::size_t sum, const Buffer& b) { return sum + b.bytes; });
    };
    // A fifth buffer drops the first; large ones may go sooner, by their total.
    while (m_free.size() > KEPT || total() > KEPT_BYTES)
        m_free.erase(m_free.begin());
}
