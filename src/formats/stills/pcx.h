// The constants of the PCX format.
#pragma once

#include "os/types.h"

namespace zor::stills::pcx {

constexpr u8 Signature = 0x0A;
constexpr u8 LatestVersion = 5;
constexpr u32 HeaderBytes = 128;

// A byte from RunMark up counts how often the next one repeats.
constexpr u8 RunMark = 0xC0;
constexpr u32 LongestRun = 63;

// An 8-bit file ends with this byte and 256 colours.
constexpr u8 PaletteMark = 0x0C;

}  // namespace zor::stills::pcx
