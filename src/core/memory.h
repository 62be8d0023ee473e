// The allocator behind every block of the library, and the owner that gives a block back.
#pragma once

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/checked_size.h"

namespace zor {

// The source name and line under which a profiler lists a block. A bare name takes the line of the call.
struct AllocationTag {
    const char* file;
    u32 line;

    constexpr AllocationTag(const char* tagFile, u32 tagLine = __builtin_LINE())
        : file(tagFile), line(tagLine) {}
};

// An uninitialised block on a multiple of 32 bytes; null for a size of 0 and when memory runs out.
void* zormalloc(u32 size, const char* file, u32 line);
void zorfree(void* block);

// Under AddressSanitizer, makes slack inside a heap block as untouchable as the memory around the block.
void forbidAccess(const void* start, size_t bytes);

struct Release {
    template <class T>
    void operator()(T* block) const {
        block->~T();
        zorfree(block);
    }
};

// Owns a record, or as Owned<T[]> an array of plain values.
template <class T>
using Owned = std::unique_ptr<T, Release>;

// An array of zeros; null when count is 0, invalid or too large.
template <class T>
Owned<T[]> allocateArray(CheckedSize count, AllocationTag tag) {
    static_assert(std::is_trivially_copyable_v<T>);
    const u32 bytes = (count * sizeof(T)).value();
    void* block = zormalloc(bytes, tag.file, tag.line);
    if (block) std::memset(block, 0, bytes);
    return Owned<T[]>(static_cast<T*>(block));
}

// A record; without arguments, its fields that have no initialiser start as zeros. Null when memory runs out.
template <class T, class... Arguments>
Owned<T> allocateRecord(AllocationTag tag, Arguments&&... arguments) {
    static_assert(alignof(T) <= 32);
    void* block = zormalloc(sizeof(T), tag.file, tag.line);
    return Owned<T>(block ? new (block) T(std::forward<Arguments>(arguments)...) : nullptr);
}

// The private record that a public one heads: what the library handed out as Public, it allocated as Private.
// Null stays null. Unlike a bare cast, it takes nothing else, not even the void pointer of a handle field.
template <class Private, class Public>
requires std::is_base_of_v<Public, Private>
auto* recordOf(Public* record) {
    if constexpr (std::is_const_v<Public>) {
        return static_cast<const Private*>(record);
    } else {
        return static_cast<Private*>(record);
    }
}

}  // namespace zor
