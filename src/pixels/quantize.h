// Chooses a palette for a histogram of colours.
#pragma once

#include <optional>

#include "pixels/palette.h"

namespace zor {

// Fills palette's entries first to first + count - 1 (inside the 256), except the low first and high last of
// them: those hold fixed colours, whose counters in histogram (ColorKeyCount of them) are cleared. The new
// colours go to the entries where they change least a picture that uses entry i usage[i] times.
// callback, which may be null, gets the progress and can cut the work short, leaving fewer colours.
// Returns the number of new colours, 0 for an empty histogram or range; nothing when memory runs out.
std::optional<u32> Quantize(u32* histogram, MessageCallback callback, RgbPalette& palette, u32 first,
                            u32 count, u32 low, u32 high, const u32* usage);

}  // namespace zor
