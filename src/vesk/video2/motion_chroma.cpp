// Bilinear interpolation at quarter pixels, rounded once.
#include <utility>

#include "vesk/video2/lanes.h"
#include "vesk/video2/motion.h"

namespace zor::vesk {
namespace {

// The weights of two neighbours, in lowest terms, sum to 1 << weightBits.
constexpr int weightBits(u32 quarters) {
    // A quarter position weighs its neighbours 3 to 1, which sums to 4, and a half position 1 to
    // 1, which sums to 2.
    return quarters == 0 ? 0 : quarters == 2 ? 1 : 2;
}

template <u32 Quarters>
Words weigh(Words before, Words after) {
    if (Quarters == 2) return before + after;
    // The nearer pixel is added twice more, which gives it weight 3 without a multiplication.
    const Words nearer = Quarters == 1 ? before : after;
    return before + after + nearer + nearer;
}

template <u32 X>
Words weighRow(const u8* source) {
    const Words pixels = Words::ofLowBytes(load8(source));
    // The pixel after the eight is read only for a fractional X, so a whole position never touches
    // a ninth byte.
    return X == 0 ? pixels : weigh<X>(pixels, Words::ofLowBytes(load8(source + 1)));
}

template <u32 X, u32 Y>
[[gnu::flatten]] void Vesk2McChroma(const u8* source, u8* destination, size_t sourcePitch,
                                    size_t destinationPitch) {
    constexpr int Bits = weightBits(X) + weightBits(Y);
    // Holds the weighted row above the one in hand, so each source row is weighed horizontally
    // only once.
    [[maybe_unused]] Words above = weighRow<X>(source);
#pragma GCC unroll 8
    for (u32 y = 0; y < BlockSize; ++y, source += sourcePitch, destination += destinationPitch) {
        if constexpr (Bits == 0) {
            store8(destination, load8(source));
        } else if constexpr (Bits == 1) {
            // One bit means a half position in one direction and a whole one in the other, so the
            // second sample is either one byte or one row away. The average rounds up, as the
            // general case below does.
            store8(destination, _mm_avg_epu8(load8(source), load8(source + (X ? 1 : sourcePitch))));
        } else {
            const Words row = weighRow<X>(Y ? source + sourcePitch : source);
            const Words sum = Y ? weigh<Y>(std::exchange(above, row), row) : row;
            // Both directions share this one rounding. For X = 1 and Y = 0, pixels 10 and 13 give
            // 3 * 10 + 13 = 43, and (43 + 2) >> 2 is 11.
            const Words pixels = (sum + Words::all(1 << (Bits - 1))) >> Bits;
            store8(destination, clampToBytes(pixels, pixels));
        }
    }
}

template <size_t... Phase>
constexpr std::array<McKernel, 16> kernelsOf(std::index_sequence<Phase...>) {
    // Phase is 4 * x + y, the same index that predictChroma computes.
    return {Vesk2McChroma<Phase / 4, Phase % 4>...};
}

}  // namespace

constexpr std::array<McKernel, 16> Vesk2ChromaMcKernels = kernelsOf(std::make_index_sequence<16>());

void predictChroma(VeskPlane reference, const ReferencePositions& positions, const MacroblockPixels& to) {
#pragma GCC unroll 4
    for (u32 quadrant = 0; quadrant < 4; ++quadrant) {
        const u32 x = positions.x[quadrant], y = positions.y[quadrant];
        const VeskPlane block = to.block<ChromaSide>(quadrant % 2, quadrant / 2);
        // Position x = 22, y = 9 takes kernel 2 * 4 + 1 = 9 and starts at column 5 of row 2.
        Vesk2ChromaMcKernels[x % 4 * 4 + y % 4](reference.pixels + y / 4 * reference.pitch + x / 4,
                                                block.pixels, reference.pitch, block.pitch);
    }
}

}  // namespace zor::vesk
