#include "core/popmal.h"

namespace zor {
namespace {

constexpr u32 Unit = 32;

// Without a descriptor the block has this tag, not the caller's. Hosts know it from the profiler's report, so
// it stays fixed whatever the lines of this file.
constexpr AllocationTag NoDescriptorTag{"popmal", 167};

// Slack that keeps pieces of like size from falling on the same cache sets.
u32 paddedSize(u32 size, u32 totalBefore) {
    const u32 rounded = alignUp(size, Unit);
    return rounded + (totalBefore / Unit - rounded / Unit + 1) % 32 * Unit;
}

// More pieces than the descriptor has room for is the caller's error, which a debugger is to catch at once.
[[noreturn]] void stopAtBreakpoint() {
    __asm__ volatile("int3");
    __builtin_trap();
}

}  // namespace

PopmalDesc& popmalAdd(PopmalDesc& desc, CheckedSize size, void* pointerVariable) {
    if (desc.count == desc.capacity) stopAtBreakpoint();
    desc.slots[desc.count] = pointerVariable;
    desc.sizes[desc.count++] = size.value();
    desc.total = desc.total + (size.valid() ? paddedSize(size.value(), desc.total.value()) : size);
    return desc;
}

void* popmalAlloc(PopmalDesc* desc, CheckedSize mainSize, const char* file, u32 line) {
    const CheckedSize mainBytes = mainSize.alignedUp(Unit);
    if (!desc) return allocateArray<u8>(mainBytes, NoDescriptorTag).release();

    u8* block = allocateArray<u8>(mainBytes + desc->total, {file, line}).release();
    for (u32 i = 0, offset = 0; block && i < desc->count; i++) {
        u8* piece = block + mainBytes.value() + offset;
        std::memcpy(desc->slots[i], &piece, sizeof piece);
        const u32 padded = paddedSize(desc->sizes[i], offset);
        forbidAccess(piece + desc->sizes[i], padded - desc->sizes[i]);
        offset += padded;
    }
    desc->total = 0;
    desc->count = 0;
    return block;
}

}  // namespace zor
