#include "vesk/video2/deblock.h"

#include "vesk/video2/edge_filter.h"
#include "vesk/video2/lanes.h"

namespace zor::vesk {
namespace {

// A macroblock's notes on its boundaries of one direction. Bit q says that quadrant q moves otherwise than
// the one before it (to its left, or above it), which calls for the full filter; ByClass that an intra block
// is near.
constexpr u32 ByClass = 0x10;
constexpr u32 FullCode = edgeCode(2, 2);

// Between two flat blocks the smoothing is enough. Without an intra block this is 0.
u32 classCode(Descriptor before, Descriptor after) {
    const u32 code = edgeCode(classOf(before), classOf(after));
    return code == edgeCode(FlatClass, FlatClass) ? 0 : code;
}

// One bit for each quadrant whose vector is a whole pixel or more from that of the quadrant before it.
template <bool Vertical>
u32 movingApart(const MotionVectors& neighbour, const MotionVectors& own) {
    const auto apart = [](const VectorComponents& outer, const VectorComponents& inner) {
        const __m128i before = Vertical ? _mm_setr_epi32(outer[1], inner[0], outer[3], inner[2])
                                        : _mm_setr_epi32(outer[2], outer[3], inner[0], inner[1]);
        const __m128i step = _mm_sub_epi32(load16(inner.data()), before);
        return _mm_or_si128(_mm_cmpgt_epi32(step, _mm_set1_epi32(1)),
                            _mm_cmplt_epi32(step, _mm_set1_epi32(-1)));
    };
    return u32(_mm_movemask_ps(
        _mm_castsi128_ps(_mm_or_si128(apart(neighbour.x, own.x), apart(neighbour.y, own.y)))));
}

template <bool Vertical>
u8 edgeNotes(const Macroblock& neighbour, const Macroblock& own) {
    constexpr u32 InnerQuadrants = Vertical ? 0b1010 : 0b1100;
    if (own.intra) return ByClass;
    const u32 apart = movingApart<Vertical>(neighbour.vectors, own.vectors);
    return u8(neighbour.intra ? ByClass | (apart & InnerQuadrants) : apart);
}

// The quadrant that a block lies in; a block row of -1 is the last.
template <u32 Side>
u32 quadrantOf(u32 column, i32 row) {
    return u32(row) % Side / (Side / 2) * 2 + column / (Side / 2);
}

}  // namespace

Deblocker::Deblocker(const MacroblockRow& row, FrameFlags flags, const EdgeBitmaps& spared, const Seam* seam)
    : row_(row),
      sparedColumns_(spared.columns),
      seam_(seam),
      smoothKernel_(flags.integerPath() ? Vesk2SmoothInt : Vesk2SmoothFlt),
      threshold_(flags.smoothingThreshold()),
      lumaRows_(blockRows(LumaSide)),
      chromaRows_(blockRows(ChromaSide)) {
    const u32 index = row.top / MacroblockSize;
    sparedRows_ = spared.rows.nibble(index) << 4 | (index > 0 ? spared.rows.nibble(index - 1) : 0);
}

Deblocker::BlockRows Deblocker::blockRows(i32 side) const {
    const i32 first = row_.top == 0 ? 0 : -1;
    const i32 end = row_.last ? side : side - 1;
    return {row_.upperHidden ? side / 2 : first, row_.lowerHidden ? side / 2 : end};
}

void Deblocker::vesk2DeblockRow(u32 column) const {
    noteEdges(column);
    // Horizontal boundaries trail by one more: a macroblock's right edge is filtered only with the next one.
    if (column >= 1) smoothAndFilterVertically(column - 1);
    if (column >= 2) filterHorizontally(column - 2);
    if (column + 1 < row_.columns) return;
    smoothAndFilterVertically(column);
    if (column >= 1) filterHorizontally(column - 1);
    filterHorizontally(column);
}

// At the frame's edges the neighbour does not matter, since those lines are spared.
void Deblocker::noteEdges(u32 column) const {
    Macroblock& own = row_.current[column];
    own.verticalEdges = edgeNotes<true>(column > 0 ? row_.current[column - 1] : own, own);
    own.horizontalEdges = edgeNotes<false>(row_.above[column], own);
}

void Deblocker::smoothAndFilterVertically(u32 column) const {
    const Macroblock &own = row_.current[column], &above = row_.above[column];
    if (own.intra || above.intra) {
        smooth<LumaSide>(Luma, column);
        smooth<ChromaSide>(Chroma1, column);
        smooth<ChromaSide>(Chroma2, column);
        if (row_.planes[Alpha].pixels) smooth<LumaSide>(Alpha, column);
    }
    if (own.verticalEdges | above.verticalEdges) {
        filterVerticalEdges<LumaSide>(Luma, column);
        filterVerticalEdges<ChromaSide>(Chroma1, column);
        filterVerticalEdges<ChromaSide>(Chroma2, column);
    }
}

void Deblocker::filterHorizontally(u32 column) const {
    if (row_.current[column].horizontalEdges | row_.above[column].horizontalEdges) {
        filterHorizontalEdges<LumaSide>(Luma, column);
        filterHorizontalEdges<ChromaSide>(Chroma1, column);
        filterHorizontalEdges<ChromaSide>(Chroma2, column);
    }
}

template <u32 Side>
void Deblocker::smooth(Plane plane, u32 column) const {
    const PlaneRow& in = row_.planes[plane];
    const auto [first, end] = Side == LumaSide ? lumaRows_ : chromaRows_;
    const i32 left = i32(column * Side);
    for (i32 y = first; y < end; ++y) {
        if (!owner(column, y).intra) continue;
        // The frame's first and last block rows stand in for the rows beyond them.
        const Descriptor* own = in.descriptor(left, y);
        const Descriptor* above = y == 0 && row_.top == 0 ? own : own - in.descriptorPitch;
        const Descriptor* below = y == Side - 1 ? own : own + in.descriptorPitch;
        u8* const pixels = in.block(left, y);
        for (u32 x = 0; x < Side; ++x) {
            if (isFlatIntra(own[x]))
                smoothKernel_(above + x, own + x, below + x, threshold_, {pixels + x * BlockSize, in.pitch});
        }
    }
}

template <u32 Side>
void Deblocker::filterVerticalEdges(Plane plane, u32 column) const {
    const PlaneRow& in = row_.planes[plane];
    const auto [first, end] = Side == LumaSide ? lumaRows_ : chromaRows_;
    const u32 spared = sparedColumns_.nibble(column);
    for (i32 y = first; y < end; ++y) {
        const u32 notes = owner(column, y).verticalEdges;
        if (notes == 0) continue;
        const Descriptor* before = in.descriptor(i32(column * Side) - 1, y);
        u8* const pixels = in.block(i32(column * Side), y);
#pragma GCC unroll 4
        for (u32 x = 0; x < Side; ++x) {
            if (spared >> (x * LumaSide / Side) & 1) continue;
            const bool moves = x % (Side / 2) == 0 && (notes >> quadrantOf<Side>(x, y) & 1);
            const u32 code = moves ? FullCode : notes & ByClass ? classCode(before[x], before[x + 1]) : 0;
            if (code != 0) Vesk2EdgeFilterV(code, pixels + x * BlockSize, in.pitch);
        }
    }
}

// The boundary above each block row.
template <u32 Side>
void Deblocker::filterHorizontalEdges(Plane plane, u32 column) const {
    constexpr i32 LinesPerBlock = LumaSide / Side;
    const PlaneRow& in = row_.planes[plane];
    const auto [first, end] = Side == LumaSide ? lumaRows_ : chromaRows_;
    for (i32 y = first; y < end; ++y) {
        const bool startsQuadrant = u32(y) % (Side / 2) == 0;
        const u32 notes = owner(column, y).horizontalEdges & (startsQuadrant ? ~0u : ByClass);
        if (notes == 0 || (sparedRows_ >> (4 + y * LinesPerBlock) & 1)) continue;

        const Descriptor* below = in.descriptor(i32(column * Side), y);
        const Descriptor* above = below - in.descriptorPitch;
        const auto code = [&](u32 x) {
            if (notes >> quadrantOf<Side>(x, y) & 1) return FullCode;
            return notes & ByClass ? classCode(above[x], below[x]) : 0;
        };
        const bool isSeam = seam_ && seam_->lumaRow() == row_.top + u32(y * LinesPerBlock) * BlockSize;
#pragma GCC unroll 2
        for (u32 x = 0; x < Side; x += 2) {
            const u32 codes = code(x) | code(x + 1) << 4;
            if (isSeam) {
                seam_->codes(plane, (column * Side + x) / 2) = u8(codes);
            } else if (codes != 0) {
                Vesk2EdgeFilterH(codes, in.block(i32(column * Side + x), y), in.pitch);
            }
        }
    }
}

}  // namespace zor::vesk
