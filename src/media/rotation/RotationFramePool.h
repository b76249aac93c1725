#pragma once

#include <QtGlobal>
#include <mutex>
#include <vector>

// Frame memory that rotations gave back, kept for the next rotation to use. Memory a rotation
// takes fresh from the system costs more to touch the first time than its frames cost to
// decode; memory used before does not. What is kept is marked for the kernel to take back
// whenever it needs it, and at most KEPT_BYTES are kept.
class RotationFramePool
{
public:
    static constexpr qsizetype KEPT_BYTES = qsizetype(256) * 1024 * 1024;
    // Huge pages are this large and aligned.
    static constexpr qsizetype HUGE_PAGE_BYTES = qsizetype(2) * 1024 * 1024;

    struct Mapping
    {
        uchar* data = nullptr;
        qsizetype size = 0;
    };

    RotationFramePool() = default;
    ~RotationFramePool();
    RotationFramePool(const RotationFramePool&) = delete;
    RotationFramePool& operator=(const RotationFramePool&) = delete;

    // A kept mapping of exactly size bytes, or a new one; empty when the system has none.
    Mapping take(qsizetype size);
    // Keeps the mapping for later, or gives it back to the system.
    void give(Mapping mapping);
    qsizetype keptBytes() const;

    // A new mapping of size bytes aligned to huge pages, and its return to the system.
    static Mapping map(qsizetype size);
    static void unmap(Mapping mapping);

private:
    mutable std::mutex m_mutex;
    std::vector<Mapping> m_kept;
    qsizetype m_keptBytes = 0;
};
