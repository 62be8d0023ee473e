// The macroblock row being decoded, and what is still needed of the one above it.
#pragma once

#include "vesk/video2/records.h"

namespace zor::vesk {

struct PlaneRow {
    u8* pixels;  // at the row's top left; null for a plane that is not decoded
    u32 pitch;
    // Of the row's top left block. The two block rows above are there too, and each has a 0 at either end.
    Descriptor* descriptors;
    u32 descriptorPitch;

    // Blocks count from the row's top left, and may lie above it.
    u8* block(i32 column, i32 row) const { return pixels + (row * i32(pitch) + column) * i32(BlockSize); }
    Descriptor* descriptor(i32 column, i32 row) const {
        return descriptors + (row * i32(descriptorPitch) + column);
    }
};

// Where two calls meet, both decode the first row of the later slice and each writes one half of it.
struct MacroblockRow {
    // The memory is a call's own, and lives on its stack: 208 bytes for each macroblock of the width.
    static size_t bytesFor(u32 columns);
    MacroblockRow(u32 columnCount, void* memory);

    // Makes this row the one above.
    void moveDown();

    u32 columns;
    u32 top = 0;               // in luma rows
    bool startsSlice = false;  // nothing is predicted from the row above
    bool last = false;         // of the frame
    bool upperHidden = false;  // the upper half belongs to another call
    bool lowerHidden = false;  // the lower half belongs to another call or lies below the frame
    Macroblock* current;
    Macroblock* above;
    PlaneRow planes[PlaneCount] = {};
};

}  // namespace zor::vesk
