/*
 * Lays out the working memory of a macroblock row and rolls it down the frame. Two rows of
 * macroblocks come first, then each plane's descriptors, headed by the two block rows above.
 * bytesFor and the constructor must agree on this layout.
 */
#include "vesk/video2/row.h"

#include <cstring>

namespace zor::vesk {
namespace {

constexpr u32 BlockRowsAbove = 2;

constexpr u32 descriptorPitch(u32 plane, u32 columns) {
    return 1 + columns * sideOf(plane) + 1;
}

constexpr u32 descriptorCount(u32 plane, u32 columns) {
    return (BlockRowsAbove + sideOf(plane)) * descriptorPitch(plane, columns);
}

}  // namespace

// With a Macroblock of 40 bytes this is 208 * columns + 80, where the 80 are the descriptors at
// the row ends.
size_t MacroblockRow::bytesFor(u32 columns) {
    size_t bytes = 2 * columns * sizeof(Macroblock);
    for (u32 plane = 0; plane < PlaneCount; ++plane)
        bytes += descriptorCount(plane, columns) * sizeof(Descriptor);
    return bytes;
}

MacroblockRow::MacroblockRow(u32 columnCount, void* memory)
    : columns(columnCount), current(static_cast<Macroblock*>(memory)), above(current + columns) {
    std::memset(memory, 0, bytesFor(columns));
    auto* descriptors = reinterpret_cast<Descriptor*>(above + columns);
    for (u32 plane = 0; plane < PlaneCount; ++plane) {
        const u32 pitch = descriptorPitch(plane, columns);
        // Skips the two rows above and the left end: at 10 columns the luma pitch is 42, so block
        // (0, 0) is descriptor 85.
        planes[plane].descriptors = descriptors + BlockRowsAbove * pitch + 1;
        planes[plane].descriptorPitch = pitch;
        descriptors += descriptorCount(plane, columns);
    }
}

void MacroblockRow::moveDown() {
    top += MacroblockSize;
    // The new current row keeps its old contents until they are overwritten.
    std::swap(current, above);
    for (u32 plane = 0; plane < PlaneCount; ++plane) {
        const u32 pitch = planes[plane].descriptorPitch;
        Descriptor* const first = planes[plane].descriptor(-1, -i32(BlockRowsAbove));
        // Luma block rows 2 and 3, or chroma rows 0 and 1, become rows -2 and -1. Source and
        // target cannot overlap, since a side has at least two blocks.
        std::copy_n(first + sideOf(plane) * pitch, BlockRowsAbove * pitch, first);
    }
}

}  // namespace zor::vesk
