/*
 * Keeps returned mappings for reuse and makes new ones aligned to huge pages. take prefers a kept
 * mapping of exactly the wanted size, and give keeps one while the total stays within KEPT_BYTES.
 * The mutex guards the list together with its byte count.
 */
#include "RotationFramePool.h"

#include <cstdint>
#include <sys/mman.h>

RotationFramePool::~RotationFramePool()
{
    for (const Mapping& mapping : m_kept)
        unmap(mapping);
}

RotationFramePool::Mapping RotationFramePool::take(qsizetype size)
{
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->size == size) {
                const Mapping mapping = *it;
                m_kept.erase(it);
                m_keptBytes -= mapping.size;
                return mapping;
            }
        }
    }
    return map(size);
}

void RotationFramePool::give(Mapping mapping)
{
    if (!mapping.data)
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_keptBytes + mapping.size <= KEPT_BYTES) {
#ifdef MADV_FREE
            // Must come before the mapping is listed: once another thread has taken it, this could
            // discard what that thread wrote. The old contents may be gone on reuse.
            madvise(mapping.data, size_t(mapping.size), MADV_FREE);
#endif
            m_kept.push_back(mapping);
            m_keptBytes += mapping.size;
            return;
        }
    }
    unmap(mapping);
}

qsizetype RotationFramePool::keptBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_keptBytes;
}

RotationFramePool::Mapping RotationFramePool::map(qsizetype size)
{
    // The extra huge page guarantees an aligned start. If the system answers with address 5 MiB, 1
    // MiB is cut off in front and the other 1 MiB behind, leaving size bytes from 6 MiB.
    const qsizetype reserved = size + HUGE_PAGE_BYTES;
    void* mapped =
        mmap(nullptr, size_t(reserved), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    auto* start = static_cast<uchar*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const auto alignment = std::uintptr_t(HUGE_PAGE_BYTES);
    auto* aligned = start + ((alignment - address % alignment) % alignment);
    const qsizetype head = aligned - start;
    if (head > 0)
        munmap(start, size_t(head));
    if (reserved - head > size)
        munmap(aligned + size, size_t(reserved - head - size));
#ifdef MADV_HUGEPAGE
    madvise(aligned, size_t(size), MADV_HUGEPAGE);
#endif
    return {aligned, size};
}

void RotationFramePool::unmap(Mapping mapping)
{
    if (mapping.data)
        munmap(mapping.data, size_t(mapping.size));
}
