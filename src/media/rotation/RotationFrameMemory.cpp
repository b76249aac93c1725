#include "RotationFrameMemory.h"

#include <cstdint>
#include <limits>
#include <sys/mman.h>

namespace {

constexpr qsizetype ALIGNMENT = 64;

qsizetype roundUp(qsizetype bytes, qsizetype to)
{
    return (bytes + to - 1) / to * to;
}

} // namespace

// One mapping, aligned to the huge page size so that the kernel can back all of it with huge
// pages.
class RotationFrameMemory::Block
{
public:
    explicit Block(qsizetype bytes)
    {
        const qsizetype reserved = bytes + HUGE_PAGE_BYTES;
        void* mapped = mmap(nullptr, size_t(reserved), PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        auto* start = static_cast<uchar*>(mapped);
        auto* aligned = reinterpret_cast<uchar*>(
            roundUp(qsizetype(reinterpret_cast<std::uintptr_t>(start)), HUGE_PAGE_BYTES));
        const qsizetype head = aligned - start;
        if (head > 0)
            munmap(start, size_t(head));
        if (reserved - head > bytes)
            munmap(aligned + bytes, size_t(reserved - head - bytes));
#ifdef MADV_HUGEPAGE
        madvise(aligned, size_t(bytes), MADV_HUGEPAGE);
#endif
        m_data = aligned;
        m_size = bytes;
    }

    ~Block()
    {
        if (m_data)
            munmap(m_data, size_t(m_size));
    }

    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    uchar* data() const
    {
        return m_data;
    }
    qsizetype size() const
    {
        return m_size;
    }

private:
    uchar* m_data = nullptr;
    qsizetype m_size = 0;
};

RotationFrameMemory::RotationFrameMemory() = default;

RotationFrameMemory::~RotationFrameMemory() = default;

QImage RotationFrameMemory::image(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return {};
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
            auto fresh =
                std::make_shared<Block>(std::max(BLOCK_BYTES, roundUp(bytes, HUGE_PAGE_BYTES)));
            if (!fresh->data())
                return {};
            m_block = std::move(fresh);
            m_used = 0;
        }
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
