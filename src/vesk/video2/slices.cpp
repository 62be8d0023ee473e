/*
 * Decides at which luma rows a frame is cut, and sizes and resets the scratch for the seams
 * between the slices. Vesk2SliceLayout has to run first, as the seam functions take the slice
 * count and stride from its result. For the first generation it returns early with a stride of 0,
 * which makes the scratch size 0.
 */
#include "vesk/video2/slices.h"

#include "core/checked_size.h"
#include "vesk/signature.h"
#include "vesk/video2/records.h"

namespace zor::vesk {
namespace {

constexpr u32 LeastSlicedHeight = 128;
constexpr u32 SliceCountCode = 3;
constexpr u8 SliceCounts[] = {2, 3, 4, 8};

constexpr u32 roundDownToMacroblocks(u32 rows) {
    return rows / MacroblockSize * MacroblockSize;
}

}  // namespace

void Vesk2SplitRows(u32 start, u32 total, std::span<u32> endRows) {
    u32 slicesLeft = u32(endRows.size());
    for (u32& end : endRows.first(slicesLeft - 1)) {
        // Each slice takes a rounded-up share of what is left, so larger slices come first: 224
        // rows in 3 slices end at 96, 160 and 224. With fewer macroblock rows than slices, the
        // last slices are empty.
        start += MacroblockSize * divideUp(total - start, MacroblockSize * slicesLeft--);
        end = start;
    }
    endRows.back() = total;
}

void Vesk2SliceLayout(VeskSliceLayout& layout, u32 height, u32 signature, u32 flags, u32 width) {
    layout.sliceCount = 2;
    layout.seamStride = 0;
    if (!VeskIsSecondGen(signature)) return;

    layout.seamStride = 4 * divideUp(width, MacroblockSize) + 4;
    const u32 rows = alignUp(height, MacroblockSize);
    if (revisionOf(signature) == 'f') {
        // This revision ends at the unrounded height: 240 rows are cut at 128 and end at 240, not
        // 256.
        layout.endRows[0] = roundDownToMacroblocks((height + MacroblockSize) / 2);
        if (height != layout.endRows[0]) layout.endRows[1] = height;
    } else if (rows < LeastSlicedHeight) {
        layout.sliceCount = 1;
        layout.endRows[0] = rows;
    } else if (revisionOf(signature) == 'g') {
        // An odd macroblock row goes to the second slice: 224 rows are cut at 96.
        layout.endRows[0] = roundDownToMacroblocks(rows / 2);
        layout.endRows[1] = rows;
    } else {
        layout.sliceCount = SliceCounts[flags & SliceCountCode];
        Vesk2SplitRows(0, rows, std::span(layout.endRows, layout.sliceCount));
    }
}

u32 Vesk2SeamScratchSize(const VeskSliceLayout& layout) {
    return (layout.sliceCount - 1) * layout.seamStride;
}

void Vesk2ClearSeams(const VeskSliceLayout& layout, u8* seamScratch) {
    const u32 size = Vesk2SeamScratchSize(layout);
    // Clearing the header words is enough, because Seam::open zeroes the codes. A stride of 0
    // means a size of 0, so the loop is not entered.
    for (u32 row = 0; row < size; row += layout.seamStride) storeLe<u32>(seamScratch + row, 0);
}

}  // namespace zor::vesk
