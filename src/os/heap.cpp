/*
 * Serves blocks from one private heap, made at first need. If two threads make one at once, the
 * loser destroys its own and takes the winner's, which compare_exchange_strong has put into
 * existing.
 */
#include "os/heap.h"

#include <windows.h>

#include <atomic>

namespace zor::os {
namespace {

std::atomic<HANDLE> privateHeap;

HANDLE heap() {
    HANDLE existing = privateHeap.load();
    if (existing) return existing;
    HANDLE created = HeapCreate(0, 256, 0);
    if (!created || privateHeap.compare_exchange_strong(existing, created)) return created;
    HeapDestroy(created);  // another thread was first
    return existing;
}

}  // namespace

void* heapAllocate(u32 size) {
    HANDLE from = heap();
    return from ? HeapAlloc(from, 0, size) : nullptr;
}

void heapFree(void* block) {
    HeapFree(heap(), 0, block);
}

}  // namespace zor::os
