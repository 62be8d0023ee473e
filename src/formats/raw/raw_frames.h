// Raw frame files: a header, then tagged records that are palettes or uncompressed 8-bit frames.
#pragma once

#include <optional>
#include <span>

#include "core/file.h"

namespace zor {

struct RawHeader {
    u32 magic;
    u32 frames;
    u32 width;
    u32 height;
    i32 speed;  // hundred-thousandths of a second per frame or, unless positive, minus milliseconds
};

// From the start of the file; nothing when it is no raw frame file.
std::optional<RawHeader> readRawHeader(ZorFile* file);

struct RawFrame {
    bool newPalette = false;
    bool fileEnded = false;
};

// Reads the next frame and the palettes before it. What the file lacks stays as it is.
RawFrame readRawFrame(ZorFile* file, RgbPalette& palette, std::span<u8> pixels);

}  // namespace zor
