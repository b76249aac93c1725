#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <mutex>

// The memory of one rotation's decoded frames, taken from the system in large blocks that may be
// backed by huge pages. A rotation's frames are all new memory: page by page, touching them for
// the first time costs more than decoding them, and a huge page takes one fault where small ones
// take 512. A block goes back to the system once its last frame has gone.
class RotationFrameMemory
{
public:
    static constexpr qsizetype BLOCK_BYTES = qsizetype(32) * 1024 * 1024;
    // Huge pages are this large and aligned.
    static constexpr qsizetype HUGE_PAGE_BYTES = qsizetype(2) * 1024 * 1024;

    RotationFrameMemory();
    ~RotationFrameMemory();
    RotationFrameMemory(const RotationFrameMemory&) = delete;
    RotationFrameMemory& operator=(const RotationFrameMemory&) = delete;

    // A picture of that size and format drawn from this memory, its pixels unset; null when the
    // size is empty or the system has no memory to give. Safe to call from any thread.
    QImage image(QSize size, QImage::Format format);

private:
    class Block;
    std::mutex m_mutex;
    std::shared_ptr<Block> m_block;
    qsizetype m_used = 0;
};
