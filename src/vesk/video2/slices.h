// How a frame is cut into slices of whole macroblock rows, which separate calls may expand.
#pragma once

#include <span>

#include "os/types.h"

namespace zor::vesk {

constexpr u32 MostSlices = 8;

struct VeskSliceLayout {
    u32 nextSlice;            // the first of this frame that no call has claimed; the movie adds atomically
    u32 sliceCount;           // 1, 2, 3, 4 or 8; a first-generation frame has 2, its luma and its chroma
    u32 seamStride;           // bytes for each seam in the seam scratch; 0 for the first generation
    u32 endRows[MostSlices];  // in luma rows; a slice starts where the one before it ends and may be empty

    u32 startRow(u32 slice) const { return slice == 0 ? 0 : endRows[slice - 1]; }
};

// Fills a zeroed layout for a movie of either generation, from its picture size and its instance flags.
void Vesk2SliceLayout(VeskSliceLayout& layout, u32 height, u32 signature, u32 flags, u32 width);

// Shares the rows from start to total among as many slices as there are end rows.
void Vesk2SplitRows(u32 start, u32 total, std::span<u32> endRows);

// The seam scratch carries the edge codes of the boundaries between slices to Vesk2DeblockSeams. The movie
// owns it. Its size is 0, and it may be null, for a first-generation movie and for a single slice.
u32 Vesk2SeamScratchSize(const VeskSliceLayout& layout);

// Marks every seam as holding no work; for the start of each frame.
void Vesk2ClearSeams(const VeskSliceLayout& layout, u8* seamScratch);

}  // namespace zor::vesk
