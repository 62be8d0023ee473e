/*
 * Decodes one plane of a macroblock with floating-point transforms. For each plane it reads the
 * pattern of coded blocks and the quantiser, then the DC values, then the coefficients of the
 * coded blocks, and the stream fixes that order. Patterns and quantisers are coded relative to the
 * plane's previous ones, kept apart for intra and residual use. Intra blocks are stored as they
 * are transformed, while a residual is gathered whole and then added to the prediction.
 */
#include "vesk/video2/paths.h"
#include "vesk/video2/residual.h"
#include "vesk/video2/transforms.h"

namespace zor::vesk {
namespace {

// What a block adds when no block of its group of four has a level. Unlike the transform it truncates towards
// zero, and the sum's rounding to single precision decides the halves.
i32 dcTerm(i32 dc) {
    return i32(float(dc) * 0.125f + AlmostHalf);
}

}  // namespace

// Updates previous in place, as the next macroblock's pattern and quantiser are read relative to
// it, and returns a copy.
template <u32 Side>
FloatPath::PlaneState FloatPath::readPlaneState(PlaneState& previous) {
    previous.pattern = Side == LumaSide ? Vesk2ReadLumaPatternFlt(previous.pattern, bits_)
                                        : Vesk2ReadChromaPatternFlt(previous.pattern, bits_);
    previous.quantiser = Vesk2ReadQuantFlt(bits_, previous.quantiser);
    return previous;
}

template <u32 Side>
void FloatPath::decodeIntra(const IntraPlane& to) {
    const PlaneState state = readPlaneState<Side>(intra_[to.plane]);
    DcValues<Side> dc = {};
    const u32 width = Vesk2ReadDcFlt(bits_, dc, state.quantiser);
    // The first macroblock of a slice reads its starting DC value from the stream instead of using
    // its neighbours. The width returned by the DC read is needed for that, so the DC values come
    // first.
    predictDc<Side>(dc, firstOfSlice_ ? DcContext(readFirstDcFlt(bits_, state.quantiser, width)) : to.context,
                    IntraDcRange);

    const BlockCodingFlt coding(to.plane, true, state.quantiser);
    for (u32 i = 0; i < Side * Side; ++i) {
        BlockFlt block;
        // A block that is not coded skips the reader, yet its count is still used below.
        block.count = 0;
        if (state.isCoded(i)) Vesk2ReadCoefsFlt(block, bits_, coding, state.usesTablesB(i), dc[i]);
        to.describe(i, dc[i], block.count);
        // Tested only after the coefficients are read and the block is described: hidden blocks
        // still consume their bits and still serve as neighbours.
        if (block.count == 0 || !to.pixels.wanted()) continue;
        alignas(16) i16 samples[BlockSize * BlockSize];
        Vesk2IdctFlt(block.coefficients, block.leftHalf, samples, BlockSize);
        Vesk2StoreClamped(to.pixels.block<Side>(blockColumn(i), blockRow(i)), samples);
    }
}

template <u32 Side>
void FloatPath::decodeResidual(Plane plane, const MacroblockPixels& pixels) {
    const PlaneState state = readPlaneState<Side>(inter_[plane]);
    DcValues<Side> dc = {};
    // Zero means that no DC values were coded. If the pattern is empty too, the prediction stands
    // as it is.
    if (Vesk2ReadDcFlt(bits_, dc, state.quantiser) != 0) {
        predictDc<Side>(dc, DcContext(0), ResidualDcRange);
    } else if (state.pattern == 0) {
        return;
    }

    Residual<Side> residual;
    const BlockCodingFlt coding(plane, false, state.quantiser);
    for (u32 group = 0; group < Side * Side; group += 4) {
        bool transformed = false;
        // Clears the lowest set bit each time round: in group 4, the bits 0101 visit blocks 4 and
        // 6.
        for (u32 coded = state.pattern >> group & 15; coded != 0; coded &= coded - 1) {
            const u32 i = group + u32(__builtin_ctz(coded));
            BlockFlt block;
            Vesk2ReadCoefsFlt(block, bits_, coding, state.usesTablesB(i), dc[i]);
            if (block.count == 0) continue;
            Vesk2IdctFlt(block.coefficients, block.leftHalf, residual.newSamples(i), ResidualPitch);
            transformed = true;
        }
        for (u32 i = group; i < group + 4; ++i) {
            // One transformed block switches the rounding of all four DC values in its group, so
            // this has to wait until the group is read.
            residual.setConstant(i, transformed ? roundedDc(dc[i]) : dcTerm(dc[i]));
        }
    }
    if (pixels.wanted()) residual.addTo(pixels);
}

// The templates are defined here but called from the macroblock loop, so both sizes must be
// instantiated here.
template void FloatPath::decodeIntra<LumaSide>(const IntraPlane&);
template void FloatPath::decodeIntra<ChromaSide>(const IntraPlane&);
template void FloatPath::decodeResidual<LumaSide>(Plane, const MacroblockPixels&);
template void FloatPath::decodeResidual<ChromaSide>(Plane, const MacroblockPixels&);

}  // namespace zor::vesk
