#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <mutex>

class RotationFramePool;

// The memory of one rotation's decoded frames, taken in large blocks that may be backed by huge
// pages: page by page, touching a rotation's frames for the first time costs more than decoding
// them, and a huge page takes one fault where small ones take 512. A block goes back to the pool
// (or, without one, to the system) once its last frame has gone.
class RotationFrameMemory
{
public:
    static constexpr qsizetype BLOCK_BYTES = qsizetype(32) * 1024 * 1024;

    explicit RotationFrameMemory(std::shared_ptr<RotationFramePool> pool = {});
    ~RotationFrameMemory();
    RotationFrameMemory(const RotationFrameMemory&) = delete;
    RotationFrameMemory& operator=(const RotationFrameMemory&) = delete;

    // A picture of that size and format drawn from this memory, its pixels unset; null when the
    // size is empty or the system has no memory to give. Safe to call from any thread.
    QImage image(QSize size, QImage::Format format);

private:
    class Block;
    std::weak_ptr<RotationFramePool> m_pool;
    std::mutex m_mutex;
    std::shared_ptr<Block> m_block;
    qsizetype m_used = 0;
};
