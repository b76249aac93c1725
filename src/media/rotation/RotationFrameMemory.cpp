/*
 * Places the pixels of many images one after another in large mappings. image reserves a range of
 * the current block under the mutex, then wraps it in a QImage that owns a share of that block.
 * When the rest of a block is too small a new one takes its place, and the old one lives on until
 * its last image goes. Images may therefore outlive the object that made them.
 */
#include "RotationFrameMemory.h"

#include "media/rotation/RotationFramePool.h"

#include <limits>

namespace {

constexpr qsizetype ALIGNMENT = 64;

qsizetype roundUp(qsizetype bytes, qsizetype to)
{
    return (bytes + to - 1) / to * to;
}

} // namespace

// One mapping, handed back to its pool when the last frame in it goes.
class RotationFrameMemory::Block
{
public:
    Block(qsizetype size, std::weak_ptr<RotationFramePool> pool)
        : m_pool(std::move(pool))
    {
        // The pool is held weakly, so frames may also outlive it; their mapping then goes straight
        // to the system.
        const auto kept = m_pool.lock();
        m_mapping = kept ? kept->take(size) : RotationFramePool::map(size);
    }

    ~Block()
    {
        if (const auto kept = m_pool.lock())
            kept->give(m_mapping);
        else
            RotationFramePool::unmap(m_mapping);
    }

    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    uchar* data() const { return m_mapping.data; }
    qsizetype size() const { return m_mapping.size; }

private:
    std::weak_ptr<RotationFramePool> m_pool;
    RotationFramePool::Mapping m_mapping;
};

RotationFrameMemory::RotationFrameMemory(std::shared_ptr<RotationFramePool> pool)
    : m_pool(pool)
{}

RotationFrameMemory::~RotationFrameMemory() = default;

QImage RotationFrameMemory::image(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return {};
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which take 3 words
    // or 12 bytes.
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    if (bytesPerLine > std::numeric_limits<int>::max() ||
        bytesPerLine * size.height() > std::numeric_limits<qsizetype>::max() / 2)
        return {};
    const qsizetype bytes = roundUp(qsizetype(bytesPerLine) * size.height(), ALIGNMENT);

    std::shared_ptr<Block> block;
    uchar* pixels = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_block || m_block->size() - m_used < bytes) {
            // A frame larger than BLOCK_BYTES gets a block of whole huge pages: 33 MiB takes 34.
            auto fresh = std::make_shared<Block>(
                std::max(BLOCK_BYTES, roundUp(bytes, RotationFramePool::HUGE_PAGE_BYTES)), m_pool);
            if (!fresh->data())
                return {};
            m_block = std::move(fresh);
            m_used = 0;
        }
        // Copied under the lock, so another thread that replaces m_block cannot free these pixels.
        block = m_block;
        pixels = block->data() + m_used;
        m_used += bytes;
    }
    // The picture keeps its block alive; the last one to go gives the block back.
    auto* keep = new std::shared_ptr<Block>(std::move(block));
    QImage picture(
        pixels, size.width(), size.height(), qsizetype(bytesPerLine), format,
        [](void* info) { delete static_cast<std::shared_ptr<Block>*>(info); }, keep);
    if (picture.isNull())
        delete keep;
    return picture;
}
