/*
 * Fixes the size from which glibc maps heap blocks separately.
 */
#include "Allocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace Allocator {

namespace {
constexpr int MAPPED_FROM_BYTES = 1024 * 1024;
} // namespace

void configure()
{
#ifdef M_MMAP_THRESHOLD
    // Setting the threshold also turns off glibc's own raising of it.
    mallopt(M_MMAP_THRESHOLD, MAPPED_FROM_BYTES);
#endif
}

} // namespace Allocator
