#pragma once

#include "os/types.h"
#include "zorutil/base.h"

namespace zor {

// Stretches the low six bits of each component over 0 to 255.
constexpr RgbColor widenSixBits(RgbColor color) {
    const auto widen = [](u8 value) { return u8(value << 2 | (value >> 4 & 3)); };
    return {widen(color.r), widen(color.g), widen(color.b)};
}

}  // namespace zor
