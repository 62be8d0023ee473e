#pragma once

#include "core/bytes.h"
#include "formats/flic/format.h"
#include "zorutil/base.h"

namespace zor::flic {

// Without data, a chunk that is not to be written.
struct Chunk {
    ChunkType type{};
    ByteSpan data;
};

// A packet count and one packet of all colours. More packets save more than they cost.
constexpr u32 LargestPaletteChunk = 2 + 2 + sizeof(RgbPalette);

// The change from previous to palette, or without a previous one all of palette, put together in work.
Chunk encodePalette(const RgbPalette& palette, const RgbPalette* previous, u8 (&work)[LargestPaletteChunk]);

// Rows of an even width, back to back.
struct Frame {
    const u8* pixels;
    const u8* previous;  // null for the first frame
    u32 width;
    u32 height;
};

// The size for which the older FLI format was made, whose players know the byte delta only.
constexpr bool isFliSize(u32 width, u32 height) {
    return width == 320 && height == 200;
}

// A delta chunk if that is smaller than the pixels, else a byte-run chunk if that is, else the pixels
// themselves; none for an unchanged frame. work has room for one frame.
Chunk encodePicture(const Frame& frame, u8* work);

}  // namespace zor::flic
