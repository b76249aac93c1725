#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Keeps the pixel buffers of the images it made once the last copy of each is dropped, and makes
// the next image of the same size in one of them. A fresh buffer of a few megabytes is mapped
// anew and faults once per page at its first write, which costs as long as decoding a photograph
// into it; a view that replaces one of the same size finds its buffer already in memory.
// Thread-safe: images are made on workers and dropped on the interface thread.
class ImageBuffers : public std::enable_shared_from_this<ImageBuffers>
{
public:
    // At most this many buffers, and bytes in all, are kept waiting for an image.
    static constexpr std::size_t KEPT = 4;
    static constexpr std::size_t KEPT_BYTES = 64 * 1024 * 1024;

    // Made through make_shared only: an image outliving its maker frees its buffer itself.
    ImageBuffers() = default;
    ImageBuffers(const ImageBuffers&) = delete;
    ImageBuffers& operator=(const ImageBuffers&) = delete;

    // An image of a 32-bit format whose rows are its width apart, in a kept buffer of its size
    // when there is one; its pixels are left as they were. Null when it cannot be had.
    QImage image(QSize size, QImage::Format format);

    // The buffers waiting for an image.
    std::size_t kept() const;

private:
    struct Lease;
    struct Buffer
    {
        std::unique_ptr<uchar[]> data;
        std::size_t bytes = 0;
    };

    static void giveBack(void* lease);
    void keep(Buffer buffer);

    mutable std::mutex m_mutex;
    std::vector<Buffer> m_free; // oldest first
};
