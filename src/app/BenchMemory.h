#pragma once
// What the process holds in memory, read at one moment: resident pages (/proc/self/statm) and the
// bytes the C heap has handed out (mallinfo2). The difference of two readings is what was added
// between them.

#include <cstdint>

namespace app {

struct BenchMemory {
    int64_t residentBytes = 0; // resident set size; 0 where /proc is not available
    int64_t heapBytes = 0;     // heap in use: small blocks plus mapped large blocks

    // Reads both now.
    static BenchMemory now();
    // Hands freed heap pages back to the system, so that the next reading starts from what is in use.
    static void release();
};

} // namespace app
