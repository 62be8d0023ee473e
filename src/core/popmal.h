// One block for a record and its arrays, released by one zorfree.
//
//     PopmalPieces<2> pieces;
//     popmalAdd(pieces, count * sizeof(u32), &offsets);
//     popmalAdd(pieces, rowBytes, &row);
//     Owned<Reader> reader = popmalRecord<Reader>(pieces, "rla");
#pragma once

#include "core/memory.h"

namespace zor {

struct PopmalDesc {
    void** slots;  // addresses of the pointer variables that receive the pieces
    u32* sizes;
    CheckedSize total;
    u32 count;
    u32 capacity;
};

// A descriptor together with its arrays.
template <u32 Capacity>
class PopmalPieces : public PopmalDesc {
public:
    PopmalPieces() : PopmalDesc{slotArray_, sizeArray_, 0, 0, Capacity} {}
    PopmalPieces(const PopmalPieces&) = delete;

private:
    void* slotArray_[Capacity] = {};
    u32 sizeArray_[Capacity] = {};
};

// Registers a piece of size bytes. pointerVariable is the address of a pointer of any type.
PopmalDesc& popmalAdd(PopmalDesc& desc, CheckedSize size, void* pointerVariable);

// Allocates mainSize bytes and the pieces, all zeros and each on a multiple of 32 bytes, sets the pointer
// variables and empties the descriptor. Null, with the variables untouched, when the sum is too large.
void* popmalAlloc(PopmalDesc* desc, CheckedSize mainSize, const char* file, u32 line);

template <class T>
Owned<T> popmalRecord(PopmalDesc& desc, AllocationTag tag) {
    static_assert(alignof(T) <= 32);
    void* block = popmalAlloc(&desc, sizeof(T), tag.file, tag.line);
    return Owned<T>(block ? new (block) T() : nullptr);
}

}  // namespace zor
