// Palettes, and the search for the entry nearest to a colour. Ranges lie inside the 256 entries.
#pragma once

#include "pixels/frame_view.h"

namespace zor {

// The top six bits of each channel, as R << 12 | G << 6 | B.
using ColorKey18 = u32;
constexpr u32 ColorKeyCount = 1 << 18;

constexpr ColorKey18 colorKey(RgbColor color) {
    return u32(color.r >> 2) << 12 | u32(color.g >> 2) << 6 | color.b >> 2;
}

constexpr u32 squaredDistance(RgbColor a, RgbColor b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// From a colour table (B, G, R and an unused byte for each entry); true when the palette changed.
bool GFileCopyPalette(u32 count, RgbPalette& palette, const u8* colorTable);

// To a colour table; the unused bytes become 0.
void writeColorTable(u32 count, const RgbPalette& palette, u8* colorTable);

// For each of the 256 colours of srcPalette the nearest of palette's entries first to first + count - 1;
// among equally near colours, the one whose index is nearest. All 0 when count is 0.
void GFileBuildRemap(u8* remapTable, const RgbPalette& palette, const RgbPalette& srcPalette, u32 first,
                     u32 count);

// A frame of 16, 24 or 32 bits as indices of the nearest of palette's entries first to first + count - 1.
// colorCache has ColorKeyCount entries and remembers the searches: zero it whenever the palette changes.
void convertToIndices(u8* dest, i32 destPitch, const FrameView& frame, u16* colorCache,
                      const RgbPalette& palette, u32 first, u32 count);

// Adds 1 to one of histogram's ColorKeyCount counters for each pixel of a frame of any depth.
void countColors(u32* histogram, const FrameView& frame);

// Adds 1 to one of usage's 256 counters for each pixel of an 8-bit frame.
void countIndices(u32* usage, const FrameView& frame);

}  // namespace zor
