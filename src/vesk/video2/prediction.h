// Predicts DC values and motion vectors from their neighbours, for both coefficient paths.
#pragma once

#include "vesk/video2/records.h"

namespace zor::vesk {

constexpr i32 MidGreyDc = 1024;

struct DcRange {
    i32 lowest, highest;
};
constexpr DcRange IntraDcRange = {0, 2047};
constexpr DcRange ResidualDcRange = {-1023, 1023};
constexpr DcRange WideResidualDcRange = {-2047, 2047};

// The DC values around one plane of a macroblock. A side that is missing repeats the corner, which makes the
// prediction follow the other side alone.
struct DcContext {
    explicit constexpr DcContext(i32 all)
        : corner(all), above{all, all, all, all}, left{all, all, all, all} {}

    i32 corner;
    i32 above[LumaSide];
    i32 left[LumaSide];
};

// In block order.
template <u32 Side>
using DcValues = std::array<i32, Side * Side>;

// Turns coded differences into DC values.
template <u32 Side>
void predictDc(DcValues<Side>& values, const DcContext& context, DcRange range) {
    i32 above[Side];
    std::copy_n(context.above, Side, above);
#pragma GCC unroll 4
    for (u32 row = 0; row < Side; ++row) {
        i32 corner = row == 0 ? context.corner : context.left[row - 1];
        i32 left = context.left[row];
#pragma GCC unroll 4
        for (u32 column = 0; column < Side; ++column) {
            i32& value = values[blockAt(column, row)];
            const i32 predicted = median(left, above[column], left + above[column] - corner);
            corner = above[column];
            left = std::min(std::max(predicted + value, range.lowest), range.highest);
            above[column] = value = left;
        }
    }
}

// What stands in for the DC value of a block that is not intra: about eight times its mean.
i32 Vesk2Average8x8(const u8* pixels, size_t pitch);

// Selects MotionVectors::x or y; the two are predicted alike and apart.
using Axis = VectorComponents MotionVectors::*;
constexpr Axis Axes[] = {&MotionVectors::x, &MotionVectors::y};

// The prediction of the first quadrant, or of a macroblock with a single vector.
i32 predictFirstVector(const Neighbours& neighbours, Axis axis);

// The four vectors, each predicted from the neighbours and the ones before it, plus its difference.
VectorComponents predictVectors(const VectorComponents& differences, const Neighbours& neighbours, Axis axis,
                                FrameFlags flags);

// The vectors that an intra macroblock hands on to its neighbours.
MotionVectors Vesk2PredictMotion(const Neighbours& neighbours, FrameFlags flags);

}  // namespace zor::vesk
