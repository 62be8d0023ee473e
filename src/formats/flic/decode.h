#pragma once

#include "core/bytes.h"
#include "zorutil/base.h"

namespace zor::flic {

struct Picture {
    u8* pixels;
    u32 pitch;
    u32 width;
    u32 height;
};

// Applies the chunks of one frame of frameBytes bytes, of which data holds the first; true when one of them
// was a palette. Packets are cut to the picture and the palette, and a chunk ends where the frame's data
// does. Of a frame that the file cuts short only the chunks that arrived whole are applied: writers are known
// to count a pad byte at the end of the last frame that they never wrote.
bool decodeChunks(ByteSpan data, u32 frameBytes, u32 chunkCount, const Picture& picture, RgbPalette& palette);

}  // namespace zor::flic
