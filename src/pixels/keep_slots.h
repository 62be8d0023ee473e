#pragma once

#include <span>

#include "pixels/palette.h"

namespace zor {

// Puts each new colour into one of the slots, which are at least as many and at most 256, so that a picture
// that uses slot i usage[i] times changes little. The remaining slots keep their colours.
void QuantKeepSlots(std::span<RgbColor> slots, const u32* usage, std::span<const RgbColor> newColors);

}  // namespace zor
