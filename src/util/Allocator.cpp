#include "Allocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace Allocator {

void useOneArena()
{
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace Allocator
