// From one pixel form to another, a row or a frame at a time. FrameView describes the forms.
// Nothing needs alignment, and source and destination never overlap.
#pragma once

#include "core/bytes.h"
#include "pixels/frame_view.h"

namespace zor {

constexpr u32 AlphaMask = 0xFF000000;

constexpr u32 pixelOf(RgbColor color) {
    return u32(color.r) << 16 | u32(color.g) << 8 | color.b;
}

// A source without alpha gives alpha 0; a 5-bit channel c becomes c << 3.
void GFileRows4To8(u8* dest, const u8* source, u32 count);
void GFileRows8To32(u8* dest, const u8* source, u32 count, const RgbPalette& palette);
void GFileRows16To32(u8* dest, const u8* source, u32 count);
void GFileRows24To32(u8* dest, const u8* source, u32 count);
void GFileRows32NoAlpha(u8* dest, const u8* source, u32 count);
void rows8To24(u8* dest, const u8* source, u32 count, const RgbPalette& palette);
void rows32To24(u8* dest, const u8* source, u32 count);

// count pixels from (x, y) on, as 32-bit pixels.
void fetchPixels(u8* dest, const FrameView& frame, u32 x, u32 y, u32 count);

// The same without a needless copy: the result is in the frame itself or in scratch.
const u8* peekPixels(u8* scratch, const FrameView& frame, u32 x, u32 y, u32 count);

// rule(pixel) for every pixel of the frame, in rows without padding.
template <class Rule>
void mapPixels(u32* dest, const FrameView& frame, Rule rule) {
    const u32 width = frame.width;
    for (u32 y = 0; y < frame.height; y++, dest += width) {
        const u8* row = peekPixels(reinterpret_cast<u8*>(dest), frame, 0, y, width);
        for (u32 x = 0; x < width; x++) dest[x] = rule(loadLe<u32>(row + x * 4));
    }
}

// A frame of any depth as 32-bit pixels.
void convertTo32(u8* dest, i32 destPitch, const FrameView& frame, bool keepAlpha);

// A frame of 4 or 8 bits as one byte a pixel; through remapTable (256 entries) unless that is null.
void convertIndices(u8* dest, i32 destPitch, const FrameView& frame, const u8* remapTable);

}  // namespace zor
