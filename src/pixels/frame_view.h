#pragma once

#include "os/types.h"
#include "zorutil/base.h"

namespace zor {

// Pixels that belong to someone else. Rows need no alignment, and nothing beyond a row's last pixel is read.
//   4 bits: two indices a byte, the left one in the high nibble    16 bits: x1R5G5B5
//   8 bits: an index                          24 bits: B, G, R     32 bits: B, G, R, A
struct FrameView {
    const u8* top;  // the first row
    i32 pitch;      // bytes to the next row; negative when rows are stored bottom-up
    u32 width;
    u32 height;
    u32 depth;
    const RgbPalette* palette = nullptr;  // for 4 and 8 bits
    u32 firstColumn = 0;                  // pixels that each row skips; a pointer cannot name a nibble

    // A frame as the filters write it.
    static FrameView packed32(const u32* pixels, u32 width, u32 height) {
        return {reinterpret_cast<const u8*>(pixels), i32(width * 4), width, height, 32};
    }

    // The byte that holds pixel (x, y).
    const u8* at(u32 x, u32 y) const {
        const u32 column = firstColumn + x;
        return top + ptrdiff_t(y) * pitch + (depth == 4 ? column / 2 : column * (depth / 8));
    }

    // The rectangle must lie inside the frame, unless it is empty.
    FrameView cropped(u32 x, u32 y, u32 newWidth, u32 newHeight) const {
        if (newWidth == 0 || newHeight == 0) return {top, pitch, 0, 0, depth, palette};
        return {top + ptrdiff_t(y) * pitch, pitch, newWidth, newHeight, depth, palette, firstColumn + x};
    }
};

}  // namespace zor
