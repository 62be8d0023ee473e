#include "vesk/video2/motion.h"

namespace zor::vesk {
namespace {

// How much of a plane, in half pixels, a quadrant takes at a whole and at a half position.
constexpr i32 WholeReach = 32;
constexpr i32 HalfReach = 42;

u32 clampPosition(i32 position, i32 size, bool keepParity) {
    const bool half = position & 1;
    const i32 span = size - (half ? HalfReach : WholeReach);
    if (span < 0) return 0;  // a plane of 16 rows has room for this position only

    const i32 lowest = !half ? 0 : keepParity ? 5 : 4;
    if (u32(position - lowest) <= u32(span)) return u32(position);
    if (keepParity) return u32(position < lowest ? lowest : lowest + span);
    // Stored movies rely on the older clamp sending a negative position to the far side.
    return u32(position) < u32(lowest) ? u32(lowest) : u32(span);
}

}  // namespace

ReferencePositions clampVectors(const MotionVectors& vectors, u32 left, u32 top, const VeskPlaneSet& planes,
                                FrameFlags flags) {
    ReferencePositions positions;
#pragma GCC unroll 4
    for (u32 quadrant = 0; quadrant < 4; ++quadrant) {
        const i32 x = vectors.x[quadrant] + 2 * i32(left + quadrant % 2 * QuadrantSize);
        const i32 y = vectors.y[quadrant] + 2 * i32(top + quadrant / 2 * QuadrantSize);
        positions.x[quadrant] = clampPosition(x, 2 * i32(planes.lumaWidth), flags.clampKeepsParity());
        positions.y[quadrant] = clampPosition(y, 2 * i32(planes.lumaHeight), flags.clampKeepsParity());
    }
    return positions;
}

}  // namespace zor::vesk
