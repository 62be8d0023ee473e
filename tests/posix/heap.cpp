// A Windows test that lists this file among its sources gets it in place of the library's heap, too.
#include "os/heap.h"

#include <cstdlib>

#include "posix/faults.h"

namespace posix {

constinit Faults faults;

namespace {
std::atomic<i64> blocks;
}

i64 liveBlocks() {
    return blocks;
}

}  // namespace posix

namespace zor::os {

void* heapAllocate(u32 size) {
    if (posix::faults.allocation.failsNow() || size > posix::faults.largestBlock) return nullptr;
    posix::blocks++;
    return std::malloc(size);
}

void heapFree(void* block) {
    posix::blocks--;
    std::free(block);
}

}  // namespace zor::os
