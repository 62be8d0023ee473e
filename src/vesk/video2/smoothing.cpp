/*
 * Paints a flat intra block as a smooth surface through its own DC value and those of its eight
 * neighbours. Neighbourhood first replaces neighbours that differ too much, so that real edges
 * stay sharp. Vesk2SmoothInt then blends in 16-bit steps, first across and then down, while
 * Vesk2SmoothFlt sums nine weighted values for each pixel. The two round differently and are not
 * interchangeable.
 */
#include "vesk/video2/smoothing.h"

#include <bit>
#include <cstdlib>

#include "vesk/video2/lanes.h"
#include "vesk/video2/tables_smoothing.h"

namespace zor::vesk {
namespace {

// Rows and columns of a neighbourhood.
enum : u32 { Before, Own, After };

// The DC values that a block is painted from.
struct Neighbourhood {
    i32 dc[3][3];

    // Whole descriptors are compared, so a block that is not flat intra is never near enough.
    [[gnu::always_inline]] Neighbourhood(const Descriptor* above, const Descriptor* own,
                                         const Descriptor* below, i32 threshold) {
        // A flat intra descriptor is at least 0xE000, and one of the next class with the highest
        // DC value, 2047, is 0xC7FF. They are 6145 apart, while a threshold from FrameFlags is at
        // most 2040.
        const auto nearOr = [centre = *own, threshold](Descriptor neighbour, i32 otherwise) {
            return std::abs(neighbour - centre) < threshold ? dcOf(neighbour) : otherwise;
        };
#pragma GCC unroll 3
        for (u32 column = Before; column <= After; ++column) {
            // The own row is settled first because it is the fallback for the rows above and
            // below. With a threshold of 64, an own value of 800 and a left one of 840, a top left
            // value of 900 is too far off and becomes 840.
            dc[Own][column] = nearOr((own - 1)[column], dcOf(*own));
            dc[Before][column] = nearOr((above - 1)[column], dc[Own][column]);
            dc[After][column] = nearOr((below - 1)[column], dc[Own][column]);
        }
    }
};

// By distance, how far a sample moves towards a neighbour, in 65536ths.
constexpr i16 Pull[BlockSize] = {0x6800, 0x4800, 0x3000, 0x1C00, 0x1000, 0x0800, 0x0200, 0};

// The high half of each product is the difference times weight / 65536, rounded down. A neighbour
// 80 higher pulls by 32 at weight 0x6800, one 80 lower by -33. Weights have to stay below 0x8000,
// as the multiplication is signed.
Words pulled(Words before, Words own, Words after, Words towardsBefore, Words towardsAfter) {
    return own + Words{_mm_mulhi_epi16((before - own).lanes, towardsBefore.lanes)} +
           Words{_mm_mulhi_epi16((after - own).lanes, towardsAfter.lanes)};
}

// The weight at (x, y) of each block of the neighbourhood.
struct WeightsFlt {
    // The alignment is for _mm_load_ps, which reads each row of eight as two halves of 16 bytes.
    alignas(16) float at[3][3][BlockSize][BlockSize] = {};

    constexpr WeightsFlt() {
        for (u32 i = 0; i < 9 * BlockSize * BlockSize; ++i) {
            const u32 x = i % 8, y = i / 8 % 8, column = i / 64 % 3, row = i / 64 / 3;
            at[row][column][y][x] =
                std::bit_cast<float>(bitsOf(row, column, distance(row, y), distance(column, x)));
        }
    }

    // From the neighbour's side, or for the block's own row or column from the nearer side.
    static constexpr u32 distance(u32 side, u32 position) {
        // Position 6 is 6 away from the neighbour before, 1 from the one after, and counts as 1
        // within the block's own row or column.
        const u32 mirrored = BlockSize - 1 - position;
        return side == Before ? position : side == After ? mirrored : std::min(position, mirrored);
    }

    static constexpr u32 bitsOf(u32 row, u32 column, u32 down, u32 across) {
        if (down > Reach || across > Reach) return 0;
        // The first index of SideWeights is the distance from the neighbour, the second the
        // position along the shared side, so one table serves all four sides.
        if (row == Own) return column == Own ? CentreWeights[down][across] : SideWeights[across][down];
        return column == Own ? SideWeights[down][across] : CornerWeights[down][across];
    }

    static constexpr u32 Reach = 4;
};
constexpr WeightsFlt Weights;

// The order in which the terms are added, which decides the rounding.
constexpr u8 SumOrder[9][2] = {{Before, Before}, {Own, Before},   {Before, Own},
                               {Own, Own},       {Before, After}, {Own, After},
                               {After, Before},  {After, Own},    {After, After}};

}  // namespace

void Vesk2SmoothInt(const Descriptor* above, const Descriptor* own, const Descriptor* below, i32 threshold,
                    VeskPlane to) {
    const Neighbourhood blocks(above, own, below, threshold);
    const Words towardsLeft = {load16(Pull)};
    // _mm_set_epi16 takes the highest lane first, so lane x gets Pull[7 - x], the mirror image of
    // towardsLeft.
    const Words towardsRight = {
        _mm_set_epi16(Pull[0], Pull[1], Pull[2], Pull[3], Pull[4], Pull[5], Pull[6], Pull[7])};
    Words rows[3];
#pragma GCC unroll 3
    for (u32 row = Before; row <= After; ++row) {
        const i32* dc = blocks.dc[row];
        // The 4 rounds the later shift by 3. Being the same in all three rows, it drops out of the
        // differences in the vertical step and counts once: 803 gives 100, 804 gives 101.
        rows[row] = pulled(Words::all(dc[Before]), Words::all(dc[Own]), Words::all(dc[After]), towardsLeft,
                           towardsRight) +
                    Words::all(4);
    }
    const auto pixels = [&](u32 y) {
        return pulled(rows[Before], rows[Own], rows[After], Words::all(Pull[y]), Words::all(Pull[7 - y])) >>
               3;
    };
#pragma GCC unroll 4
    // The clamp in the store matters even here: a DC value of 2047 comes out as 256 and has to
    // become 255.
    for (u32 y = 0; y < BlockSize; y += 2)
        storeTwoRows(to.pixels + y * to.pitch, to.pitch, pixels(y), pixels(y + 1));
}

void Vesk2SmoothFlt(const Descriptor* above, const Descriptor* own, const Descriptor* below, i32 threshold,
                    VeskPlane to) {
    const Neighbourhood blocks(above, own, below, threshold);
    __m128 dc[9];
#pragma GCC unroll 9
    for (u32 i = 0; i < 9; ++i) dc[i] = _mm_cvtepi32_ps(_mm_set1_epi32(blocks.dc[i / 3][i % 3]));

#pragma GCC unroll 8
    for (u32 y = 0; y < BlockSize; ++y) {
        __m128 left = _mm_setzero_ps(), right = _mm_setzero_ps();
#pragma GCC unroll 9
        for (const auto& [row, column] : SumOrder) {
            // Such a row has only zero weights, so skipping it leaves the sum unchanged. At y = 2
            // the row below is 5 away and drops out; at y = 3 it is 4 away and counts.
            if (WeightsFlt::distance(row, y) > WeightsFlt::Reach) continue;
            left += _mm_load_ps(Weights.at[row][column][y]) * dc[3 * row + column];
            right += _mm_load_ps(Weights.at[row][column][y] + 4) * dc[3 * row + column];
        }
        // The conversion truncates, so nearly a half is added first to round to the nearest pixel.
        // No shift by 3 follows as in Vesk2SmoothInt: the weighted sums are already in pixel
        // steps.
        const Words pixels = {
            _mm_packs_epi32(_mm_cvttps_epi32(left + AlmostHalf), _mm_cvttps_epi32(right + AlmostHalf))};
        store8(to.pixels + y * to.pitch, clampToBytes(pixels, pixels));
    }
}

}  // namespace zor::vesk
