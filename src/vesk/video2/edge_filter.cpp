/*
 * Softens the step across a block boundary by moving up to two samples on either side towards each
 * other. The entry points gather their samples into four vectors, one for each distance from the
 * boundary, so that filterLines can treat eight lines at once in either direction. Results go back
 * in the layout they came from, clamped for pixels and unclamped for residuals.
 */
#include "vesk/video2/edge_filter.h"

#include "core/bytes.h"
#include "vesk/video2/lanes.h"

namespace zor::vesk {
namespace {

// The samples of a line across a boundary, which lies between P0 and Q0.
enum Tap { P1, P0, Q0, Q1, Taps };

// By edge code: all ones for each tap that changes.
struct TapMasks {
    alignas(16) i16 lanes[16][Taps][8] = {};

    constexpr TapMasks() {
        for (u32 before = 0; before < 4; ++before) {
            for (u32 after = 0; after < 4; ++after) {
                // Code 6, strength 2 before and 1 after, lets P1, P0 and Q0 change and holds Q1.
                const bool changes[Taps] = {before >= 2, before >= 1, after >= 1, after >= 2};
                for (u32 tap = 0; tap < Taps; ++tap) {
                    for (i16& lane : lanes[edgeCode(before, after)][tap]) lane = changes[tap] ? -1 : 0;
                }
            }
        }
    }
};
constexpr TapMasks Masks;

[[gnu::always_inline]] inline void filterLines(u32 code, Words* taps) {
    const auto mask = [code](Tap tap) { return Words::load(Masks.lanes[code][tap]); };
    const Words step = taps[Q0] - taps[P0];
    const Words outer = (step + Words::all(4)) >> 3, inner = (step + Words::all(2)) >> 2;
    taps[P1] = taps[P1] + (outer & mask(P1));
    taps[P0] = taps[P0] + (inner & mask(P0));
    taps[Q0] = taps[Q0] - (inner & mask(Q0));
    taps[Q1] = taps[Q1] - (outer & mask(Q1));
}

}  // namespace

void Vesk2EdgeFilterV(u32 code, u8* pixels, size_t pitch) {
    u8* const first = pixels - 2;
    const auto row = [=](u32 y) { return _mm_cvtsi32_si128(loadLe<i32>(first + y * pitch)); };
    // Puts the four bytes of each tap side by side, so the 32-bit unpacks below only have to join
    // the upper and lower rows.
    const auto fourRows = [&](u32 y) {
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(row(y), row(y + 1)),
                                  _mm_unpacklo_epi8(row(y + 2), row(y + 3)));
    };
    const __m128i upper = fourRows(0), lower = fourRows(4);
    const __m128i before = _mm_unpacklo_epi32(upper, lower), after = _mm_unpackhi_epi32(upper, lower);
    Words taps[Taps] = {Words::ofLowBytes(before), Words::ofHighBytes(before), Words::ofLowBytes(after),
                        Words::ofHighBytes(after)};
    filterLines(code, taps);

    // Pairing P1 with Q0 and P0 with Q1 lets two rounds of interleaving restore the row order. The
    // clamp is needed because P1 has no part in the step: 255 0 255 for P1, P0 and Q0 would raise
    // P1 to 287.
    const __m128i even = clampToBytes(taps[P1], taps[Q0]), odd = clampToBytes(taps[P0], taps[Q1]);
    const __m128i left = _mm_unpacklo_epi8(even, odd), right = _mm_unpackhi_epi8(even, odd);
    __m128i rows[2] = {_mm_unpacklo_epi16(left, right), _mm_unpackhi_epi16(left, right)};
#pragma GCC unroll 8
    for (u32 y = 0; y < 8; ++y) {
        // Only the four filtered bytes of a row are written; the shift then brings the next row
        // down.
        storeLe(first + y * pitch, _mm_cvtsi128_si32(rows[y / 4]));
        rows[y / 4] = _mm_srli_si128(rows[y / 4], 4);
    }
}

void Vesk2EdgeFilterH(u32 codes, u8* pixels, size_t pitch) {
    u8* const first = pixels - 2 * pitch;
    Words left[Taps], right[Taps];
#pragma GCC unroll 4
    for (u32 tap = 0; tap < Taps; ++tap) {
        const __m128i row = load16(first + tap * pitch);
        left[tap] = Words::ofLowBytes(row);
        right[tap] = Words::ofHighBytes(row);
    }
    // Both halves are stored whatever their codes, and a half with code 0 gets its old pixels
    // back. codes must stay below 256, or the upper one would index past the masks.
    filterLines(codes & 15, left);
    filterLines(codes >> 4, right);
#pragma GCC unroll 4
    for (u32 tap = 0; tap < Taps; ++tap) store16(first + tap * pitch, clampToBytes(left[tap], right[tap]));
}

void Vesk2PairFilter(u32 code, i16* samples, size_t pitch) {
    i16* const first = samples - 2;
    Words rows[8], taps[Taps];
#pragma GCC unroll 8
    // Eight bytes hold just the four samples around the boundary.
    for (u32 y = 0; y < 8; ++y) rows[y] = {load8(first + y * pitch)};
    transposeLowHalves(rows, taps);
    filterLines(code, taps);

    const auto storeFourRows = [=](u32 y, __m128i before, __m128i after) {
        const __m128i upper = _mm_unpacklo_epi32(before, after), lower = _mm_unpackhi_epi32(before, after);
        storeHalves(first + y * pitch, first + (y + 1) * pitch, upper);
        storeHalves(first + (y + 2) * pitch, first + (y + 3) * pitch, lower);
    };
    // Interleaving P1 with P0 and Q0 with Q1 gives pairs that storeFourRows joins into whole rows,
    // two to a vector.
    storeFourRows(0, _mm_unpacklo_epi16(taps[P1].lanes, taps[P0].lanes),
                  _mm_unpacklo_epi16(taps[Q0].lanes, taps[Q1].lanes));
    storeFourRows(4, _mm_unpackhi_epi16(taps[P1].lanes, taps[P0].lanes),
                  _mm_unpackhi_epi16(taps[Q0].lanes, taps[Q1].lanes));
}

void Vesk2PairFilter2(u32 code, i16* samples, size_t pitch) {
    i16* const first = samples - 2 * pitch;
    Words taps[Taps];
#pragma GCC unroll 4
    // Across a horizontal boundary each row already is one tap for eight columns, so nothing needs
    // transposing.
    for (u32 tap = 0; tap < Taps; ++tap) taps[tap] = Words::load(first + tap * pitch);
    filterLines(code, taps);
#pragma GCC unroll 4
    for (u32 tap = 0; tap < Taps; ++tap) taps[tap].store(first + tap * pitch);
}

}  // namespace zor::vesk
