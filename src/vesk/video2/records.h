// What all stages of the expansion share: a frame's flags, a macroblock's geometry, and what is remembered
// of decoded blocks and macroblocks.
#pragma once

#include <algorithm>
#include <array>

#include "vesk/planes.h"

namespace zor::vesk {

// The first word of a frame's video data.
struct FrameFlags {
    u32 word;

    // DC values this far apart are a real edge, which smoothing keeps.
    i32 smoothingThreshold() const { return i32(word & 0xFF) * 8; }
    bool integerPath() const { return word & 0x2000; }
    bool filtersVerticalEdges() const { return !(word & 0x4000); }
    bool filtersHorizontalEdges() const { return !(word & 0x8000); }
    bool hasEdgeBitmaps() const { return word & 0x10000; }
    bool clampKeepsParity() const { return word & 0x20000; }
    // Integer path: residuals are not filtered, their DC range is doubled, and an empty luma pattern has no
    // table-select bit.
    bool plainResiduals() const { return word & 0x40000; }
    bool hasConstantAlpha() const { return word & 0x80000; }
    u8 constantAlpha() const { return u8(word >> 24); }
};

// In coded order.
enum Plane : u32 { Luma, Chroma1, Chroma2, Alpha, PlaneCount };

constexpr u32 MacroblockSize = 32;  // in luma pixels
constexpr u32 QuadrantSize = 16;
constexpr u32 BlockSize = 8;

// The blocks along one side of a macroblock: the template argument Side of all that serves both sizes.
constexpr u32 LumaSide = 4;
constexpr u32 ChromaSide = 2;

constexpr u32 sideOf(u32 plane) {
    return plane == Chroma1 || plane == Chroma2 ? ChromaSide : LumaSide;
}

// Quadrants are numbered top left, top right, bottom left, bottom right; blocks likewise within each.
constexpr u32 blockColumn(u32 block) {
    return (block & 1) | (block >> 1 & 2);
}
constexpr u32 blockRow(u32 block) {
    return blockColumn(block >> 1);
}
constexpr u32 blockAt(u32 column, u32 row) {
    return (column & 1) | (row & 1) << 1 | (column & 2) << 1 | (row & 2) << 2;
}

// How little detail a block has, from its count of AC coefficients: 0 for much, FlatClass for none.
constexpr u32 FlatClass = 3;

constexpr u32 blockClass(u32 coefficients) {
    return u32(coefficients < 8) + u32(coefficients < 4) + u32(coefficients == 0);
}

// A block of an intra macroblock: its DC value (in eighths of a pixel step), its class and the intra bit.
// Every other block's descriptor is 0.
using Descriptor = u16;

constexpr Descriptor intraDescriptor(i32 dc, u32 coefficients) {
    return Descriptor(0x8000 | blockClass(coefficients) << 13 | u32(dc));
}
constexpr i32 dcOf(Descriptor descriptor) {
    return descriptor & 0x1FFF;
}
constexpr u32 classOf(Descriptor descriptor) {
    return descriptor >> 13 & 3;
}
constexpr bool isFlatIntra(Descriptor descriptor) {
    return descriptor >= intraDescriptor(0, 0);
}

enum MacroblockKind : u8 { Intra, Skip, Motion, MotionWithResidual };

// One component of the four quadrants' vectors, in half pixels of luma. A difference is at most 2^16 and no
// chain of predictions in the largest frame is longer than 2^13, so sums and differences cannot overflow.
using VectorComponents = std::array<i32, 4>;

struct MotionVectors {
    VectorComponents x, y;
};

struct Macroblock {
    MotionVectors vectors;
    u8 intraQuantiser;  // the quantisers serve the integer path only
    u8 interQuantiser;
    bool intra;
    u8 verticalEdges;  // the deblocker's notes
    u8 horizontalEdges;
};

// What a macroblock may predict from; null outside the frame and above its slice.
struct Neighbours {
    const Macroblock* left;
    const Macroblock* above;
    const Macroblock* aboveLeft;
};

// Where one plane of a macroblock goes. Either half may be scratch in place of the frame, and both are null
// for a plane that is only parsed.
struct MacroblockPixels {
    VeskPlane halves[2];

    bool wanted() const { return halves[0].pixels != nullptr; }

    template <u32 Side>
    VeskPlane block(u32 column, u32 row) const {
        const VeskPlane& half = halves[row / (Side / 2)];
        return {half.pixels + (row % (Side / 2) * half.pitch + column) * BlockSize, half.pitch};
    }
};

// What the floating-point path adds before it truncates DC values to pixels.
constexpr float AlmostHalf = 0.49999991f;

constexpr i32 median(i32 a, i32 b, i32 c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

}  // namespace zor::vesk
