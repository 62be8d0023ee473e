// The constants of the GIF format.
#pragma once

#include "os/types.h"

namespace zor::stills::gif {

// The first byte of each block.
constexpr u8 Extension = 0x21;
constexpr u8 Image = 0x2C;
constexpr u8 Trailer = 0x3B;

// The second byte of an extension.
constexpr u8 GraphicControl = 0xF9;
constexpr u8 Application = 0xFF;

// The flags of the screen and of an image.
constexpr u8 HasTable = 0x80;
constexpr u8 Interlaced = 0x40;
constexpr u8 TableSize = 0x07;  // the table has 2 << TableSize colours

constexpr u32 LongestCodeBits = 12;
constexpr u32 CodeCount = 1 << LongestCodeBits;

}  // namespace zor::stills::gif
