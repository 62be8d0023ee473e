// The constants of the TGA format.
#pragma once

#include "os/types.h"

namespace zor::stills::tga {

// The image type: one of the first three, with or without RunLength.
constexpr u32 Mapped = 1;
constexpr u32 TrueColor = 2;
constexpr u32 Grey = 3;
constexpr u32 RunLength = 8;

// The descriptor byte.
constexpr u8 AlphaBits = 0x0F;
constexpr u8 RightToLeft = 0x10;
constexpr u8 TopDown = 0x20;
constexpr u8 Interleaved = 0xC0;

// A packet starts with its number of pixels less one, and this bit when they are all the same.
constexpr u8 RepeatPacket = 0x80;
constexpr u32 LongestPacket = 128;

}  // namespace zor::stills::tga
