// Frames as the system's video services deliver them, brought into the one form that the library reads.
#pragma once

#include <optional>

#include "core/bytes.h"
#include "core/checked_size.h"

namespace zor {

struct DibFormat {
    u32 width, height;
    u32 bits;  // 1, 4, 8, 16, 24 or 32
    u32 stride;
    bool topDown;
    bool is565;
    u32 headerBytes;         // with the masks and the colour table
    u8 colorTable[256 * 4];  // B, G, R, 0

    // What copyDib makes of it: one bit becomes 8, and R5G6B5 becomes 24.
    u32 deliveredBits() const { return bits == 1 ? 8 : is565 ? 24 : bits; }
};

constexpr CheckedSize dibStride(u32 width, u32 bits) {
    return (u64{width} * bits + 31) / 32 * 4;
}

// From a BITMAPINFOHEADER and what follows it; nothing for a compressed, damaged or impossibly large format.
// Without a colour table, entry i is the grey (i, i, i).
std::optional<DibFormat> readDibFormat(ByteSpan header);

// Copies the top left of a frame to dest: width x height pixels of the delivered bits, bottom row first, rows
// dibStride apart. Whatever the frame is too small or too short to cover stays as it was.
void copyDib(u8* dest, u32 width, u32 height, const DibFormat& format, ByteSpan pixels);

}  // namespace zor
