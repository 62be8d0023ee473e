#include "core/memory.h"

#include "core/profiler.h"
#include "os/heap.h"
#include "zorutil/alloc.h"

#ifdef ZORUTIL_SANITIZE
#include <sanitizer/asan_interface.h>
#endif

namespace zor {
namespace {

constexpr u32 Alignment = 32;
constexpr u32 Slack = 64;

// Hosts know these tags from the profiler's report, so they stay fixed whatever the lines of this file. A
// free names the allocator, and a block of utilmalloc the export.
constexpr AllocationTag FreeTag{"zormem", 72};
constexpr AllocationTag HostBlockTag{"zorutil", 702};

// The two bytes in front of every block.
struct ZorMemHeader {
    u8 kind;      // 0: the private heap
    u8 distance;  // back to the start of the heap's block
};

ZorMemHeader& headerOf(void* block) {
    return static_cast<ZorMemHeader*>(block)[-1];
}

}  // namespace

void forbidAccess([[maybe_unused]] const void* start, [[maybe_unused]] size_t bytes) {
#ifdef ZORUTIL_SANITIZE
    __asan_poison_memory_region(start, bytes);
#endif
}

void* zormalloc(u32 size, const char* file, u32 line) {
    if (size == 0 || size > 0xFFFFFFFF - Slack) return nullptr;
    auto* raw = static_cast<u8*>(os::heapAllocate(size + Slack));
    if (!raw) return nullptr;
    const u8 distance = u8(Slack - reinterpret_cast<uintptr_t>(raw) % Alignment);
    u8* block = raw + distance;
    headerOf(block) = {0, distance};
    forbidAccess(raw, distance - sizeof(ZorMemHeader));
    forbidAccess(block + size, Slack - distance);

    if (ZentraceContext* profiler = zentrace::installed) {
        static u32 site;
        const u32 time = profiler->readTime(profiler, 0, 0);
        profiler->allocated(profiler, block, size, 0, file, line, &site, "Vesk alloc: %t", time);
    }
    return block;
}

void zorfree(void* block) {
    if (!block) return;
    if (ZentraceContext* profiler = zentrace::installed) {
        static u32 site;
        profiler->freed(profiler, block, FreeTag.file, FreeTag.line, &site);
    }
    os::heapFree(static_cast<u8*>(block) - headerOf(block).distance);
}

}  // namespace zor

ZOR_API(void*) utilmalloc(uint32_t size) {
    return zor::zormalloc(size, zor::HostBlockTag.file, zor::HostBlockTag.line);
}

ZOR_API(void*) utilmalloci(uint32_t size, const char* file, uint32_t line) {
    return zor::zormalloc(size, file, line);
}

ZOR_API(void) utilfree(void* block) {
    zor::zorfree(block);
}
