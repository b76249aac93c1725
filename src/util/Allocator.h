#pragma once

// How the process's heap is set up, once at start-up, before any other thread runs.
namespace Allocator {

// Pictures are decoded on worker threads and freed on the interface thread. With an arena per
// thread, glibc keeps what the interface thread frees in the workers' arenas, and the memory
// climbs while the student steps through images; one arena gives it back for reuse.
void useOneArena();

} // namespace Allocator
