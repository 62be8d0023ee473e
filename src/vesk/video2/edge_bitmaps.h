// Which lines of a frame's block grid the deblocker must leave alone.
#pragma once

#include "core/bit_reader.h"
#include "vesk/video2/records.h"

namespace zor::vesk {

// One bit for each line between 8-pixel luma blocks, counted from the frame's edge; set when it is spared.
class EdgeBitmap {
public:
    void spare(u32 line) { bits_[line / 8] |= u8(1 << line % 8); }
    void spareAll() { bits_.fill(0xFF); }

    // The four lines that start in a macroblock row or column.
    u32 nibble(u32 macroblock) const { return bits_[macroblock / 2] >> (macroblock % 2 * 4) & 15; }

private:
    static constexpr u32 MostLines = 32768 / BlockSize;
    std::array<u8, MostLines / 8> bits_ = {};
};

// Reads lines 1 to count.
void Vesk2ReadBitmap(EdgeBitmap& bitmap, BitReader& bits, u32 count);

// The coded bitmaps, together with all other lines that the frame does not filter.
struct EdgeBitmaps {
    EdgeBitmaps(BitReader& bits, FrameFlags flags, const VeskPlaneSet& planes);

    EdgeBitmap rows, columns;
};

}  // namespace zor::vesk
