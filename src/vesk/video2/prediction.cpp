/*
 * Predicts motion vectors as medians of vectors already known, one axis at a time, and reduces a
 * block's pixels to a DC value. predictFirstVector seeds quadrant 0, from which predictVectors
 * works through the other three. Vesk2PredictMotion runs the same chain with all differences 0.
 */
#include "vesk/video2/prediction.h"

#include "vesk/video2/lanes.h"

namespace zor::vesk {

// Halves eight rows to one in three rounding-up steps, then sums its eight bytes: a block of 128s
// gives 1024, which is MidGreyDc.
i32 Vesk2Average8x8(const u8* pixels, size_t pitch) {
    const auto twoRows = [=](u32 row) {
        return _mm_avg_epu8(load8(pixels + row * pitch), load8(pixels + (row + 1) * pitch));
    };
    const __m128i columns =
        _mm_avg_epu8(_mm_avg_epu8(twoRows(0), twoRows(2)), _mm_avg_epu8(twoRows(4), twoRows(6)));
    return _mm_cvtsi128_si32(_mm_sad_epu8(columns, _mm_setzero_si128()));
}

i32 predictFirstVector(const Neighbours& neighbours, Axis axis) {
    const auto of = [axis](const Macroblock* macroblock, u32 quadrant) {
        return (macroblock->vectors.*axis)[quadrant];
    };
    const auto& [left, above, aboveLeft] = neighbours;
    // Reads aboveLeft unchecked, so it must be set whenever left and above are. The three
    // quadrants taken are those that touch this macroblock's top left corner.
    if (left && above) return median(of(above, 2), of(left, 1), of(aboveLeft, 3));
    if (above) return median(of(above, 0), of(above, 2), of(above, 3));
    if (left) return median(of(left, 0), of(left, 1), of(left, 3));
    return 0;
}

VectorComponents predictVectors(const VectorComponents& differences, const Neighbours& neighbours, Axis axis,
                                FrameFlags flags) {
    // Differences turn into vectors in place, so a quadrant may serve as a predictor only after
    // its own sum is done.
    VectorComponents own = differences;
    own[0] += predictFirstVector(neighbours, axis);
    const auto fromLeft = [&] {
        const VectorComponents& left = neighbours.left->vectors.*axis;
        return median(own[0], left[1], left[3]);
    };
    if (neighbours.above) {
        const VectorComponents& above = neighbours.above->vectors.*axis;
        own[1] += median(own[0], above[2], above[3]);
        own[2] += neighbours.left && flags.integerPath() ? fromLeft() : median(own[0], own[1], above[2]);
    } else if (neighbours.left) {
        // Quadrant 2 comes before quadrant 1 here, because quadrant 1 is predicted from it.
        own[2] += fromLeft();
        own[1] += median(own[0], own[2], (neighbours.left->vectors.*axis)[1]);
    } else {
        own[1] += own[0];
        own[2] += own[0];
    }
    own[3] += median(own[0], own[1], own[2]);
    return own;
}

MotionVectors Vesk2PredictMotion(const Neighbours& neighbours, FrameFlags flags) {
    return {predictVectors({}, neighbours, &MotionVectors::x, flags),
            predictVectors({}, neighbours, &MotionVectors::y, flags)};
}

}  // namespace zor::vesk
