/*
 * Turns the bits of one macroblock row into pixels. decodeRow points the row at the target planes,
 * fills a constant alpha plane and picks the integer or the floating-point path, which RowDecoder
 * takes as a template argument. RowDecoder then goes from left to right: it finds the neighbours,
 * reads the kind, predicts from DC values or from the reference frame, adds a residual if there is
 * one, and deblocks. Macroblock records and descriptors carry what later macroblocks predict from,
 * so they must be complete before the next column starts. Fields are read in the order of the bit
 * stream, even for pixels that nobody will see.
 */
#include "vesk/video2/macroblocks.h"

#include "vesk/video2/lanes.h"
#include "vesk/video2/paths.h"

namespace zor::vesk {
namespace {

// In the order of Plane.
constexpr VeskPlane VeskPlaneBuffer::*PlanesOfBuffer[PlaneCount] = {
    &VeskPlaneBuffer::luma, &VeskPlaneBuffer::chroma1, &VeskPlaneBuffer::chroma2, &VeskPlaneBuffer::alpha};

// Where the macroblocks of one plane of a row go. A hidden half is decoded all the same, into scratch that
// holds one macroblock at a time, since the DC prediction of the next one reads it.
class PlaneDestination {
public:
    void start(const MacroblockRow& row, Plane plane) {
        const PlaneRow& in = row.planes[plane];
        // A plane without pixels keeps the zero steps, so at() gives the same default destination
        // for every column.
        if (!in.pixels) return;
        const bool hidden[2] = {row.upperHidden, row.lowerHidden};
        for (u32 half = 0; half < 2; ++half) {
            first_.halves[half] = hidden[half]
                                      ? VeskPlane{scratch_, MacroblockSize}
                                      : VeskPlane{in.block(0, i32(half * sideOf(plane) / 2)), in.pitch};
            // A hidden half does not advance, so every column lands in the same scratch. A shown
            // one moves by a macroblock's width, 32 bytes in luma and 16 in chroma.
            steps_[half] = hidden[half] ? 0 : sideOf(plane) * BlockSize;
        }
    }

    MacroblockPixels at(u32 column) const {
        MacroblockPixels pixels = first_;
        pixels.halves[0].pixels += column * steps_[0];
        pixels.halves[1].pixels += column * steps_[1];
        return pixels;
    }

private:
    MacroblockPixels first_ = {};
    u32 steps_[2] = {};
    alignas(16) u8 scratch_[MacroblockSize * QuadrantSize];  // when both halves share it, neither is shown
};

template <class Path>
class RowDecoder {
public:
    // The destinations are worked out here from row.planes, so decodeRow must have set those
    // first. The path is built anew for each row, while the bit reader it is given carries on from
    // row to row.
    RowDecoder(const Expansion& expansion, const MacroblockRow& row)
        : in_(expansion),
          row_(row),
          reference_(expansion.planes.finished()),
          path_(expansion.bits, expansion.flags) {
        for (u32 plane = 0; plane < PlaneCount; ++plane) destinations_[plane].start(row, Plane(plane));
    }

    void decode() {
        const Deblocker deblocker(row_, in_.flags, in_.spared, in_.seam);
        for (column_ = 0; column_ < row_.columns; ++column_) {
            in_.zones.lap(ZoneTotals::Prefetch);
            // The argument is evaluated first, so the lap is taken after the macroblock is
            // decoded, under its kind.
            in_.zones.lap(decodeMacroblock());
            // Deblocking follows each macroblock rather than the whole row. What it changes is
            // what vesk2DcContext averages for the next column, so moving this call can change
            // decoded pixels.
            deblocker.vesk2DeblockRow(column_);
            in_.zones.lap(ZoneTotals::Deblock);
        }
    }

private:
    MacroblockKind decodeMacroblock() {
        Macroblock& own = row_.current[column_];
        const bool hasLeft = column_ > 0, hasAbove = !row_.startsSlice;
        // aboveLeft is set exactly when left and above both are, which predictQuantiser relies on.
        // The first row of a slice sees nothing above it, so no prediction crosses into the slice
        // before.
        neighbours_ = {hasLeft ? &row_.current[column_ - 1] : nullptr,
                       hasAbove ? &row_.above[column_] : nullptr,
                       hasLeft && hasAbove ? &row_.above[column_ - 1] : nullptr};

        // A key frame has no kinds in its stream; asking the path for one would consume bits that
        // belong to the next field.
        const MacroblockKind kind = in_.keyFrame ? Intra : path_.readKind();
        own.intra = kind == Intra;
        if (kind == Intra) {
            decodeIntra(own);
        } else {
            decodeInter(own, kind);
        }
        return kind;
    }

    void decodeIntra(Macroblock& own) {
        // The macroblock itself does not move, but later ones predict their vectors from their
        // neighbours, so it leaves predicted vectors behind.
        if (!in_.keyFrame) own.vectors = Vesk2PredictMotion(neighbours_, in_.flags);
        path_.startPlanes(own, Intra, neighbours_);
        decodeIntraPlane<LumaSide>(Luma);
        decodeIntraPlane<ChromaSide>(Chroma1);
        decodeIntraPlane<ChromaSide>(Chroma2);
        // Alpha is decoded whenever it is coded, even if the target has no alpha plane, because
        // its bits must be consumed to reach the next macroblock.
        if (in_.alphaCoded) decodeIntraPlane<LumaSide>(Alpha);
    }

    void decodeInter(Macroblock& own, MacroblockKind kind) {
        own.vectors = kind == Skip ? MotionVectors{} : path_.readMotion(neighbours_);
        path_.startPlanes(own, kind, neighbours_);
        if (kind == Skip) {
            copyFromReference<LumaSide>(Luma);
            copyFromReference<ChromaSide>(Chroma1);
            copyFromReference<ChromaSide>(Chroma2);
            if (keepsAlpha()) copyFromReference<LumaSide>(Alpha);
        } else {
            predictByMotion(own.vectors);
        }
        // The residual is added onto the pixels already in place, so the prediction has to be
        // written first.
        if (kind == MotionWithResidual) addResiduals();
        // Zeros replace whatever the descriptors held before, so that no reader takes old entries
        // for this macroblock's.
        clearDescriptors<LumaSide>(Luma);
        clearDescriptors<ChromaSide>(Chroma1);
        clearDescriptors<ChromaSide>(Chroma2);
        if (keepsAlpha()) clearDescriptors<LumaSide>(Alpha);
    }

    // decodeRow sets this pointer only when the target has an alpha plane and alpha is coded.
    bool keepsAlpha() const { return row_.planes[Alpha].pixels != nullptr; }
    MacroblockPixels pixelsOf(Plane plane) const { return destinations_[plane].at(column_); }

    template <u32 Side>
    void clearDescriptors(Plane plane) {
        Descriptor* const first = row_.planes[plane].descriptor(i32(column_ * Side), 0);
        const u32 pitch = row_.planes[plane].descriptorPitch;
#pragma GCC unroll 4
        for (u32 y = 0; y < Side; ++y) std::memset(first + y * pitch, 0, Side * sizeof(Descriptor));
    }

    template <u32 Side>
    void copyFromReference(Plane plane) {
        constexpr u32 Size = Side * BlockSize;
        const VeskPlane from = reference_.*PlanesOfBuffer[plane];
        // For row.top = 64 the source starts 64 rows down in luma and 32 rows down in chroma.
        const u8* source = from.pixels + row_.top / MacroblockSize * Size * from.pitch + column_ * Size;
        // A lower half below the frame repeats the upper one.
        const bool hasLowerHalf = row_.top + MacroblockSize <= in_.planes.lumaHeight;
        for (const MacroblockPixels pixels = pixelsOf(plane); const VeskPlane to : pixels.halves) {
#pragma GCC unroll 16
            for (u32 y = 0; y < Size / 2; ++y) {
                for (u32 x = 0; x < Size; x += 16)
                    store16(to.pixels + y * to.pitch + x, load16(source + y * from.pitch + x));
            }
            // With 80 luma rows and row.top = 64, the lower half would start at row 80. The source
            // then stays, and both halves are copied from rows 64 to 79.
            if (hasLowerHalf) source += Size / 2 * from.pitch;
        }
    }

    void predictByMotion(const MotionVectors& vectors) {
        const ReferencePositions positions =
            clampVectors(vectors, column_ * MacroblockSize, row_.top, in_.planes, in_.flags);
        predictLuma(in_.lumaKernels, reference_.luma, positions, pixelsOf(Luma));
        predictChroma(reference_.chroma1, positions, pixelsOf(Chroma1));
        predictChroma(reference_.chroma2, positions, pixelsOf(Chroma2));
        if (keepsAlpha()) predictLuma(in_.lumaKernels, reference_.alpha, positions, pixelsOf(Alpha));
    }

    void addResiduals() {
        path_.template decodeResidual<LumaSide>(Luma, pixelsOf(Luma));
        // On the integer path this call reads a bit, so it belongs exactly here, between the luma
        // and the chroma residual.
        if (path_.chromaResidualFollows()) {
            path_.template decodeResidual<ChromaSide>(Chroma1, pixelsOf(Chroma1));
            path_.template decodeResidual<ChromaSide>(Chroma2, pixelsOf(Chroma2));
        }
        if (in_.alphaCoded) path_.template decodeResidual<LumaSide>(Alpha, pixelsOf(Alpha));
    }

    template <u32 Side>
    void decodeIntraPlane(Plane plane) {
        const PlaneRow& in = row_.planes[plane];
        // The DC context is complete before the path writes any pixel. That matters for a hidden
        // half, where the left neighbour's pixels lie in the very scratch that this macroblock
        // overwrites.
        path_.template decodeIntra<Side>({plane, vesk2DcContext<Side>(plane), pixelsOf(plane),
                                          in.descriptor(i32(column_ * Side), 0), in.descriptorPitch});
    }

    // An intra neighbour gives its DC values, any other its pixels.
    template <u32 Side>
    DcContext vesk2DcContext(Plane plane) const {
        // Neighbours that do not exist keep this mid-grey value.
        DcContext context(MidGreyDc);
        const PlaneRow& in = row_.planes[plane];
        if (!in.pixels) return context;

        const i32 x = i32(column_ * Side);
        // owner is the macroblock that contains the column. The descriptors of an inter macroblock
        // were zeroed, so they have no DC value to offer.
        const auto above = [&](const Macroblock* owner, i32 column) {
            return owner->intra ? dcOf(*in.descriptor(column, -1))
                                : Vesk2Average8x8(in.block(column, -1), in.pitch);
        };
        const auto left = [&](u32 y) {
            if (neighbours_.left->intra) return dcOf(*in.descriptor(x - 1, i32(y)));
            // Goes through the destination rather than the plane, since a hidden left neighbour
            // exists only in scratch. Side - 1 is its rightmost block column.
            const VeskPlane block = destinations_[plane].at(column_ - 1).template block<Side>(Side - 1, y);
            return Vesk2Average8x8(block.pixels, block.pitch);
        };
        if (neighbours_.aboveLeft) context.corner = above(neighbours_.aboveLeft, x - 1);
        for (u32 i = 0; i < Side; ++i) {
            if (neighbours_.above) context.above[i] = above(neighbours_.above, x + i32(i));
            if (neighbours_.left) context.left[i] = left(i);
        }
        return context;
    }

    const Expansion& in_;
    const MacroblockRow& row_;
    const VeskPlaneBuffer& reference_;
    Path path_;
    u32 column_ = 0;
    Neighbours neighbours_ = {};
    PlaneDestination destinations_[PlaneCount];
};

// Sets QuadrantSize rows, half a macroblock, and leaves the bytes between width and pitch alone.
void Vesk2FillPlane(VeskPlane plane, u32 firstRow, u32 width, u8 value) {
    for (u32 y = firstRow; y < firstRow + QuadrantSize; ++y)
        std::memset(plane.pixels + y * plane.pitch, value, width);
}

}  // namespace

void decodeRow(const Expansion& expansion, MacroblockRow& row) {
    const VeskPlaneBuffer& target = expansion.planes.target();
    for (u32 plane = 0; plane < PlaneCount; ++plane) {
        const VeskPlane whole = target.*PlanesOfBuffer[plane];
        if (plane == Alpha && !(whole.pixels && expansion.alphaCoded)) continue;
        // The division gives a row of the plane that matches row.top: 64 becomes 64 / 4 * 4 = 64
        // in luma and 64 / 4 * 2 = 32 in chroma.
        row.planes[plane].pixels = whole.pixels + row.top / LumaSide * sideOf(plane) * whole.pitch;
        row.planes[plane].pitch = whole.pitch;
    }

    if (expansion.flags.hasConstantAlpha() && target.alpha.pixels) {
        const u8 alpha = expansion.flags.constantAlpha();
        // Each half is filled only if it is shown; a hidden one leaves its rows of the target
        // untouched.
        if (!row.upperHidden) Vesk2FillPlane(target.alpha, row.top, expansion.planes.lumaWidth, alpha);
        if (!row.lowerHidden)
            Vesk2FillPlane(target.alpha, row.top + QuadrantSize, expansion.planes.lumaWidth, alpha);
    }

    // The choice is made once per row, so the calls inside the macroblock loop are bound at
    // compile time.
    if (expansion.flags.integerPath()) {
        RowDecoder<IntegerPath>(expansion, row).decode();
    } else {
        RowDecoder<FloatPath>(expansion, row).decode();
    }
}

}  // namespace zor::vesk
