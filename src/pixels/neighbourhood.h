// The walk over a frame that the median and the dither share.
#pragma once

#include <algorithm>

#include "pixels/rows.h"
#include "pixels/simd.h"

namespace zor {

// The 3 x 3 surroundings of four pixels that lie side by side.
struct Neighbourhood {
    const u8* rows[3];

    __m128i at(u32 column, u32 row) const { return simd::load16(rows[row] + column * 4); }
    __m128i centre() const { return at(1, 1); }
};

// Calls put(x, y, pixels, count) for stretches of 32-bit pixels that together cover the frame. The border is
// the frame's own; inside it, the four pixels from (x, y) on are filter(their neighbourhood, x, y).
template <class Filter, class Put>
[[gnu::flatten]] void filterNeighbourhoods(const FrameView& frame, Filter filter, Put put) {
    constexpr u32 StretchPixels = 256;
    u8 scratch[3][(StretchPixels + 2) * 4] = {};
    u8 result[StretchPixels * 4];

    const auto copy = [&](u32 from, u32 to, u32 y) {
        for (u32 x = from; x < to; x += StretchPixels) {
            const u32 count = std::min(StretchPixels, to - x);
            put(x, y, peekPixels(result, frame, x, y, count), count);
        }
    };
    const auto filterStretch = [&](u32 x, u32 y, u32 count) {
        Neighbourhood around;
        for (u32 row = 0; row < 3; row++) {
            // A last group of fewer than four would read beyond the frame's row.
            if (count % 4) fetchPixels(scratch[row], frame, x - 1, y - 1 + row, count + 2);
            around.rows[row] =
                count % 4 ? scratch[row] : peekPixels(scratch[row], frame, x - 1, y - 1 + row, count + 2);
        }
        for (u32 i = 0; i < count; i += 4) {
            const Neighbourhood group{
                {around.rows[0] + i * 4, around.rows[1] + i * 4, around.rows[2] + i * 4}};
            simd::store16(result + i * 4, filter(group, x + i, y));
        }
        put(x, y, result, count);
    };

    for (u32 y = 0; y < frame.height; y++) {
        if (y == 0 || y == frame.height - 1 || frame.width < 3) {
            copy(0, frame.width, y);
            continue;
        }
        const u32 last = frame.width - 1;
        copy(0, 1, y);
        for (u32 x = 1; x < last; x += StretchPixels) filterStretch(x, y, std::min(StretchPixels, last - x));
        copy(last, frame.width, y);
    }
}

}  // namespace zor
