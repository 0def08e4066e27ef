/*
 * Turns the kernel's page count and the C heap's statistics into bytes, and trims the heap on
 * request.
 */
#include "app/BenchMemory.h"

#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace app {

BenchMemory BenchMemory::now() {
    BenchMemory m;
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    // statm counts pages: 1,000 pages of 4,096 bytes give 4,096,000.
    if (statm >> pages >> resident) m.residentBytes = resident * int64_t(sysconf(_SC_PAGESIZE));
    const struct mallinfo2 info = mallinfo2();
    m.heapBytes = int64_t(info.uordblks + info.hblkhd);
    return m;
}

void BenchMemory::release() {
    malloc_trim(0);
}

} // namespace app
