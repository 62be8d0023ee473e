/*
 * Decodes one plane of a macroblock with integer transforms. startPlanes comes first for each
 * macroblock: it predicts the quantisers from the neighbours and, where coefficients follow, reads
 * the one that all planes then share. Each plane then reads its pattern, relative to that plane's
 * previous one, its DC values and its coded blocks. Intra blocks go straight to the pixels. A
 * residual is first gathered for the whole plane and may be smoothed across its inner block
 * boundaries before it is added to the prediction.
 */
#include <cstdlib>

#include "vesk/video2/edge_filter.h"
#include "vesk/video2/paths.h"
#include "vesk/video2/residual.h"
#include "vesk/video2/transforms.h"

namespace zor::vesk {
namespace {

// Stands in for the prediction when there is neither a left nor an upper neighbour.
constexpr u8 FirstQuantiser = 16;

u8 predictQuantiser(const Neighbours& neighbours, u8 Macroblock::*quantiser) {
    const auto& [left, above, aboveLeft] = neighbours;
    // aboveLeft may be read unchecked because it exists whenever the other two do. Left 10, above
    // 20 and above left 14 predict 14.
    if (left && above) return u8(median(above->*quantiser, aboveLeft->*quantiser, left->*quantiser));
    return left ? left->*quantiser : above ? above->*quantiser : FirstQuantiser;
}

void transform(const BlockInt& block, i16* samples, size_t pitch) {
    // lastPosition is set by the coefficient reader, so only blocks that went through it may come
    // here.
    if (block.lastPosition <= LastSparsePosition)
        return Vesk2IdctIntSparse(block.coefficients, samples, pitch);
    Vesk2IdctInt(block.coefficients, samples, pitch);
}

// The edge code between two blocks of a residual. Flat blocks that nearly agree are left as they are.
u32 Vesk2PairTest(u32 classBefore, u32 classAfter, i32 dcStep) {
    const u32 code = edgeCode(classBefore, classAfter);
    // Two flat blocks whose DC values differ by 32 yield 0, which means no filtering; a difference
    // of 33 keeps the code.
    return code == edgeCode(FlatClass, FlatClass) && std::abs(dcStep) <= 32 ? 0 : code;
}

// Filters all inner boundaries of one direction.
template <u32 Side, bool Vertical>
void filterResidual(Residual<Side>& residual, const u8* classes, const DcValues<Side>& dc) {
    for (u32 along = 0; along < Side; ++along) {
#pragma GCC unroll 3
        // Starts at 1 because boundary 0 is the macroblock's own edge. Luma has three inner
        // boundaries in each direction and chroma one.
        for (u32 across = 1; across < Side; ++across) {
            const u32 before = Vertical ? blockAt(across - 1, along) : blockAt(along, across - 1);
            const u32 after = Vertical ? blockAt(across, along) : blockAt(along, across);
            const u32 code = Vesk2PairTest(classes[before], classes[after], dc[after] - dc[before]);
            if (code == 0) continue;
            // The filter is handed only the block after the boundary and reaches back from there,
            // so the block before it must hold real samples and not just a constant.
            residual.fillIn(before);
            (Vertical ? Vesk2PairFilter : Vesk2PairFilter2)(code, residual.samples(after), ResidualPitch);
        }
    }
}

}  // namespace

void IntegerPath::startPlanes(Macroblock& macroblock, MacroblockKind kind, const Neighbours& neighbours) {
    // Both quantisers are predicted for every kind, skipped macroblocks included, because later
    // neighbours predict from them.
    macroblock.intraQuantiser = predictQuantiser(neighbours, &Macroblock::intraQuantiser);
    macroblock.interQuantiser = predictQuantiser(neighbours, &Macroblock::interQuantiser);
    if (kind == Skip || kind == Motion) return;
    u8& quantiser = kind == Intra ? macroblock.intraQuantiser : macroblock.interQuantiser;
    // quantiser is a reference, so the value read also replaces the prediction in the macroblock's
    // record.
    quantiser_ = quantiser = Vesk2ReadQuantInt(bits_, quantiser);
}

bool IntegerPath::chromaResidualFollows() {
    if (bits_.readBit()) return true;
    // Without chroma residuals both patterns restart from zero, and the next ones are read
    // relative to that.
    interPatterns_[Chroma1] = interPatterns_[Chroma2] = 0;
    return false;
}

template <u32 Side>
u32 IntegerPath::readPattern(u32& previous) {
    previous = Side == LumaSide ? Vesk2ReadLumaPatternInt(previous, bits_, flags_)
                                : Vesk2ReadChromaPatternInt(previous, bits_);
    return previous;
}

template <u32 Side>
void IntegerPath::decodeIntra(const IntraPlane& to) {
    const u32 pattern = readPattern<Side>(intraPatterns_[to.plane]);
    DcValues<Side> dc = {};
    // The result is ignored here, since an intra plane is predicted from its neighbours even when
    // no DC values were coded.
    Vesk2ReadDcInt(bits_, dc, quantiser_);
    predictDc<Side>(dc, to.context, IntraDcRange);

    const BlockCodingInt coding(to.plane, true, quantiser_, pattern);
    for (u32 i = 0; i < Side * Side; ++i) {
        BlockInt block;
        block.count = 0;
        if (pattern >> i & 1) Vesk2ReadCoefsInt(block, bits_, coding, dc[i]);
        // Every block is described, coded or not, because later macroblocks take their DC
        // prediction from it.
        to.describe(i, dc[i], block.count);
        if (block.count == 0 || !to.pixels.wanted()) continue;
        alignas(16) i16 samples[BlockSize * BlockSize];
        transform(block, samples, BlockSize);
        Vesk2StoreClamped(to.pixels.block<Side>(blockColumn(i), blockRow(i)), samples);
    }
}

template <u32 Side>
void IntegerPath::decodeResidual(Plane plane, const MacroblockPixels& pixels) {
    const u32 pattern = readPattern<Side>(interPatterns_[plane]);
    DcValues<Side> dc = {};
    if (Vesk2ReadDcInt(bits_, dc, quantiser_)) {
        predictDc<Side>(dc, DcContext(0), flags_.plainResiduals() ? WideResidualDcRange : ResidualDcRange);
    } else if (u16(pattern) == 0) {
        return;
    }

    Residual<Side> residual;
    u8 classes[Side * Side];
    for (u32 i = 0; i < Side * Side; ++i) {
        // Every block starts as flat with its DC value alone, and the coded ones are replaced
        // below. The filter therefore finds a class for each block.
        residual.setConstant(i, roundedDc(dc[i]));
        classes[i] = FlatClass;
    }
    const BlockCodingInt coding(plane, false, quantiser_, pattern);
    for (u32 coded = u16(pattern); coded != 0; coded &= coded - 1) {
        const u32 i = u32(__builtin_ctz(coded));
        BlockInt block;
        Vesk2ReadCoefsInt(block, bits_, coding, dc[i]);
        // A block marked as coded is transformed even if its count turns out to be zero; the count
        // only decides its class.
        classes[i] = u8(blockClass(block.count));
        transform(block, residual.newSamples(i), ResidualPitch);
    }
    // Leaves only now, after all of the plane's bits have been read.
    if (!pixels.wanted()) return;

    if (!flags_.plainResiduals()) {
        // The second pass works on samples that the first has already changed, so vertical edges
        // must come first.
        if (flags_.filtersVerticalEdges()) filterResidual<Side, true>(residual, classes, dc);
        if (flags_.filtersHorizontalEdges()) filterResidual<Side, false>(residual, classes, dc);
    }
    residual.addTo(pixels);
}

// RowDecoder calls these from another source, so both block counts are instantiated here.
template void IntegerPath::decodeIntra<LumaSide>(const IntraPlane&);
template void IntegerPath::decodeIntra<ChromaSide>(const IntraPlane&);
template void IntegerPath::decodeResidual<LumaSide>(Plane, const MacroblockPixels&);
template void IntegerPath::decodeResidual<ChromaSide>(Plane, const MacroblockPixels&);

}  // namespace zor::vesk
