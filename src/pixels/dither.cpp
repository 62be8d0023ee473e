#include "pixels/dither.h"

#include <array>

#include "pixels/neighbourhood.h"

namespace zor {
namespace {

using namespace simd;

constexpr u32 DarkLimit = 32;   // an area with every channel below this is left alone,
constexpr int FlatSpread = 4;   // and so is one whose three channels together vary by at most this
constexpr int EdgeSpread = 16;  // or by at least this

// By column phase and row phase.
constexpr u8 ThresholdMatrix[8][8] = {
    {0, 11, 3, 14, 1, 12, 3, 15}, {8, 4, 11, 7, 8, 5, 11, 7},   {2, 13, 1, 12, 2, 14, 2, 13},
    {9, 6, 8, 5, 10, 6, 9, 5},    {0, 12, 3, 15, 0, 12, 3, 14}, {8, 4, 11, 7, 8, 4, 11, 7},
    {2, 14, 1, 13, 2, 14, 1, 13}, {10, 6, 9, 5, 10, 6, 9, 5},
};

// The matrix in the order of the frame, in which both phases count down, and spread over a pixel's bytes.
// Each row runs on by three so that any four neighbours are one load.
constexpr auto Thresholds = [] {
    std::array<std::array<u32, 8 + 3>, 8> rows;
    for (u32 row = 0; row < 8; row++) {
        for (u32 i = 0; i < rows[row].size(); i++)
            rows[row][i] = ThresholdMatrix[7 - i % 8][7 - row] * 0x010101;
    }
    return rows;
}();

// All ones for each pixel that lies in a gentle gradient.
__m128i gentleAreas(const Neighbourhood& around) {
    __m128i low = around.at(0, 0), high = low;
#pragma GCC unroll 8
    for (u32 i = 1; i < 9; i++) {
        low = _mm_min_epu8(low, around.at(i % 3, i / 3));
        high = _mm_max_epu8(high, around.at(i % 3, i / 3));
    }
    const __m128i range = _mm_sub_epi8(high, low);
    const __m128i blueRed = _mm_madd_epi16(_mm_and_si128(range, _mm_set1_epi16(0xFF)), _mm_set1_epi16(1));
    const __m128i spread =
        _mm_add_epi32(blueRed, _mm_and_si128(_mm_srli_epi32(range, 8), _mm_set1_epi32(0xFF)));
    const __m128i brightBits = _mm_and_si128(high, _mm_set1_epi32((256 - DarkLimit) * 0x010101));
    const __m128i dark = _mm_cmpeq_epi32(brightBits, _mm_setzero_si128());
    return _mm_andnot_si128(dark, _mm_and_si128(_mm_cmpgt_epi32(spread, _mm_set1_epi32(FlatSpread)),
                                                _mm_cmplt_epi32(spread, _mm_set1_epi32(EdgeSpread))));
}

__m128i toSixteenLevels(__m128i pixels, __m128i thresholds) {
    const __m128i remainder = _mm_and_si128(pixels, _mm_set1_epi8(15));
    const __m128i up = _mm_and_si128(_mm_cmpgt_epi8(remainder, thresholds), _mm_set1_epi8(16));
    return _mm_adds_epu8(_mm_sub_epi8(pixels, remainder), up);
}

}  // namespace

void DitherFrameTo24(u8* dest, const FrameView& frame) {
    const u32 width = frame.width;
    const auto dither = [width](const Neighbourhood& around, u32 x, u32 y) {
        // The column phase carries on from the last inner pixel of one row to the first of the next.
        const u32* thresholds = &Thresholds[(y - 1) % 8][((y - 1) * (width - 2) + x) % 8];
        return select(gentleAreas(around), toSixteenLevels(around.centre(), load16(thresholds)),
                      around.centre());
    };
    filterNeighbourhoods(frame, dither, [=](u32 x, u32 y, const u8* pixels, u32 count) {
        rows32To24(dest + (y * width + x) * 3, pixels, count);
    });
}

}  // namespace zor
