// The quantiser's boxes of colours, and the best way to cut one in two.
#pragma once

#include <span>

#include "pixels/palette.h"

namespace zor {

struct CountedColor {
    u8 red, green, blue;  // six bits each
    u32 count;
};

struct ColorBox {
    std::span<CountedColor> colors;
    RgbColor mean;
    u64 error;  // of all its pixels against the mean, weighted as the eye weighs the channels
};

struct BoxSplit {
    ColorBox low, high;
};

// colors is not empty.
ColorBox QuantBoxMean(std::span<CountedColor> colors);

// Reorders colors so that the low part comes first. One colour alone leaves the high part empty.
BoxSplit QuantBestSplit(std::span<CountedColor> colors);

}  // namespace zor
