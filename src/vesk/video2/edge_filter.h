// The filter across the boundary between two blocks, on pixels and on residuals.
#pragma once

#include "os/types.h"

namespace zor::vesk {

// An edge code holds a strength for the block on each side: 0 changes nothing of it, 1 the sample next to the
// boundary, 2 and 3 two samples.
constexpr u32 edgeCode(u32 strengthBefore, u32 strengthAfter) {
    return strengthBefore | strengthAfter << 2;
}

// The pointers are to the first sample after the boundary: right of a vertical, below a horizontal one.

// Eight rows of a vertical boundary.
void Vesk2EdgeFilterV(u32 code, u8* pixels, size_t pitch);

// Sixteen columns of a horizontal one: the left eight by the low four bits of codes, the rest by the next
// four.
void Vesk2EdgeFilterH(u32 codes, u8* pixels, size_t pitch);

// Eight rows of a vertical boundary and eight columns of a horizontal one, unclamped. pitch counts samples.
void Vesk2PairFilter(u32 code, i16* samples, size_t pitch);
void Vesk2PairFilter2(u32 code, i16* samples, size_t pitch);

}  // namespace zor::vesk
