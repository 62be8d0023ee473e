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

// Applies the chunks of one frame; true when one of them was a palette. Packets are cut to the picture and
// the palette, and a chunk ends where the frame's data does.
bool decodeChunks(ByteSpan frame, u32 chunkCount, const Picture& picture, RgbPalette& palette);

}  // namespace zor::flic
