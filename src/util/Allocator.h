#pragma once

// How the process's heap is set up, once at start-up, before any other thread runs.
namespace Allocator {

// Pictures are decoded on worker threads and freed on the interface thread. glibc keeps what one
// thread frees in the arena of the thread that allocated it, and raises its threshold for
// mapping large blocks as they are freed, so decode buffers end up in the workers' arenas and the
// memory climbs while the student steps through images. Blocks from 1 MiB up are mapped and
// given back when freed, whatever the thread. One arena for all threads would also keep the
// memory flat, but then every worker waits on the same lock: a search took three times as long.
void configure();

} // namespace Allocator
