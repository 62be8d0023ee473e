#include <cstring>

#include "pixels/filters.h"
#include "pixels/neighbourhood.h"

namespace zor {
namespace {

// Each of the sixteen bytes by itself.
struct Sorted {
    __m128i low, middle, high;
};

Sorted sorted(__m128i a, __m128i b, __m128i c) {
    const __m128i low = _mm_min_epu8(a, b);
    const __m128i high = _mm_max_epu8(a, b);
    return {_mm_min_epu8(low, c), _mm_max_epu8(low, _mm_min_epu8(high, c)), _mm_max_epu8(high, c)};
}

// The filter's value is the fifth smallest of the nine together with the guards 251 to 255.
constexpr u8 LowestGuard = 251;

__m128i medianWithGuards(const Neighbourhood& around) {
    __m128i smallest[5];
    for (u32 rank = 0; rank < 5; rank++) smallest[rank] = _mm_set1_epi8(char(LowestGuard + rank));
    for (u32 i = 0; i < 9; i++) {
        __m128i value = around.at(i % 3, i / 3);
#pragma GCC unroll 5
        for (__m128i& kept : smallest) {
            const __m128i larger = _mm_max_epu8(kept, value);
            kept = _mm_min_epu8(kept, value);
            value = larger;
        }
    }
    return smallest[4];
}

__m128i median(const Neighbourhood& around) {
    const auto column = [&](u32 x) { return sorted(around.at(x, 0), around.at(x, 1), around.at(x, 2)); };
    const Sorted a = column(0), b = column(1), c = column(2);
    const Sorted lows = sorted(a.low, b.low, c.low);
    const __m128i plain =
        sorted(lows.high, sorted(a.middle, b.middle, c.middle).middle, sorted(a.high, b.high, c.high).low)
            .middle;

    // The guards matter only to a median that is above both the lowest of them and the lowest of the nine.
    const __m128i excess = _mm_subs_epu8(plain, _mm_max_epu8(lows.low, _mm_set1_epi8(char(LowestGuard))));
    const bool guarded = _mm_movemask_epi8(_mm_cmpeq_epi8(excess, _mm_setzero_si128())) != 0xFFFF;
    return guarded ? medianWithGuards(around) : plain;
}

}  // namespace

void medianFrame(u32* dest, const FrameView& frame) {
    filterNeighbourhoods(
        frame, [](const Neighbourhood& around, u32, u32) { return median(around); },
        [&](u32 x, u32 y, const u8* pixels, u32 count) {
            std::memcpy(dest + y * frame.width + x, pixels, count * 4);
        });
}

}  // namespace zor
