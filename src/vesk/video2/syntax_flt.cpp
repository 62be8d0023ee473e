/*
 * Decodes motion vectors, quantisers, block patterns, DC differences and coefficient blocks from a
 * bit stream. The readers share one BitReader and advance it, so they must be called in stream
 * order. Earlier results steer later ones: the previous quantiser and pattern predict the next,
 * and the width from Vesk2ReadDcFlt goes into readFirstDcFlt. Vesk2ReadCoefsFlt leaves a block
 * scaled and biased as Vesk2IdctFlt expects.
 */
#include "vesk/video2/syntax_flt.h"

#include <xmmintrin.h>

#include "vesk/video2/tables_flt.h"
#include "vesk/video2/transforms.h"

namespace zor::vesk {
namespace {

// Widths 0 to 6 take 3 bits. A 7 is followed by 2 more bits, so the widest result is 7 + 3 = 10.
u32 readWidth(BitReader& bits) {
    BitWindow window(bits);
    const u32 width = window.read(3);
    return width == 7 ? width + window.read(2) : width;
}

// Four magnitudes of up to 10 bits, then their signs.
void readFour(BitReader& bits, u32 width, u32 step, i32* values) {
    BitWindow window(bits);
    u32 magnitudes[4];
    magnitudes[0] = window.read(width);
    magnitudes[1] = window.read(width);
    // At width 7 the four values take 28 + 4 = 32 bits; at width 8 they take 36, so the window is
    // refilled halfway.
    if (4 * width + 4 > 32) window.refill();
    magnitudes[2] = window.read(width);
    magnitudes[3] = window.read(width);
#pragma GCC unroll 4
    for (u32 i = 0; i < 4; ++i) values[i] = window.withSign(magnitudes[i] * step);
}

i32 readSigned(BitReader& bits, u32 width) {
    BitWindow window(bits);
    return window.withSign(window.read(width));
}

// The table-select bits of four blocks.
u32 readSelects(BitWindow& window, u32 coded, u32 selectsBefore) {
    // A flag that repeats the earlier selects is only present when two or more blocks are coded. A
    // single block has its one bit read directly, and no coded block reads nothing and gives 0.
    const bool several = (coded & (coded - 1)) != 0;
    if (several && window.read(1)) return selectsBefore & coded;
    u32 selects = 0;
    // Takes the coded blocks from the lowest bit up: coded 1010 in binary reads one bit for block
    // 1, then one for block 3.
    for (; coded != 0; coded &= coded - 1) selects |= window.read(1) << __builtin_ctz(coded);
    return selects;
}

}  // namespace

MotionVectors Vesk2ReadMotionFlt(BitReader& bits, const Neighbours& neighbours, FrameFlags flags) {
    MotionVectors vectors;
    for (const Axis axis : Axes) {
        VectorComponents differences = {};
        if (const u32 width = readWidth(bits)) readFour(bits, width, 1, differences.data());
        if (neighbours.left || neighbours.above) {
            vectors.*axis = predictVectors(differences, neighbours, axis, flags);
            continue;
        }
        // Without a left or upper neighbour to predict from, the stream carries a coarse base in
        // steps of 16, from -496 to 496, that all four quadrants share.
        const i32 base = 16 * readSigned(bits, 5);
        for (u32 quadrant = 0; quadrant < 4; ++quadrant)
            (vectors.*axis)[quadrant] = base + differences[quadrant];
    }
    return vectors;
}

u8 Vesk2ReadQuantFlt(BitReader& bits, u8 previous) {
    BitWindow window(bits);
    const u32 zeros = window.zerosAhead(5);
    window.skip(std::min(zeros + 1, 5u));
    // Up to 3 zeros are the change itself. Four zeros add 2 bits for 4 to 7, and five add 3 bits
    // for 8 to 15, enough to cross the whole range. A previous 12 with a change of +6 is clamped
    // to 15.
    const u32 change = zeros < 4 ? zeros : zeros == 4 ? 4 + window.read(2) : 8 + window.read(3);
    return u8(std::clamp(previous + window.withSign(change), 0, i32(std::size(ScalesFlt) - 1)));
}

u32 Vesk2ReadLumaPatternFlt(u32 previous, BitReader& bits) {
    BitWindow window(bits);
    u32 pattern = 0;
    if (window.read(1)) {
        if (window.read(1)) return previous;
        pattern = previous & 0xFFFF;
    } else {
        // Each group of four repeats the group before it or brings 4 new bits. The first group is
        // compared with blocks 4 to 7 of the previous pattern.
        u32 coded = previous >> 4 & 15;
        for (u32 shift = 0; shift < 16; shift += 4) {
            if (!window.read(1)) coded = window.read(4);
            pattern |= coded << shift;
        }
        // Up to 1 + 4 * 5 = 21 bits are gone here and the selects may take another 20, more than
        // 32 together.
        window.refill();
    }
    u32 selects = previous >> 20 & 15;
    for (u32 shift = 0; shift < 16; shift += 4) {
        selects = readSelects(window, pattern >> shift & 15, selects);
        pattern |= selects << (16 + shift);
    }
    return pattern;
}

u32 Vesk2ReadChromaPatternFlt(u32 previous, BitReader& bits) {
    BitWindow window(bits);
    const bool sameBlocks = window.read(1);
    if (sameBlocks && window.read(1)) return previous;
    const u32 coded = sameBlocks ? previous & 15 : window.read(4);
    return coded | readSelects(window, coded, previous >> 16) << 16;
}

u32 Vesk2ReadDcFlt(BitReader& bits, std::span<i32> differences, u32 quantiser) {
    const u32 width = readWidth(bits);
    if (width == 0) return 0;
    // readFour fills four values at a time, so the number of differences has to be a multiple of
    // 4.
    for (u32 i = 0; i < differences.size(); i += 4)
        readFour(bits, width, DcStepsFlt[quantiser], &differences[i]);
    return width;
}

i32 readFirstDcFlt(BitReader& bits, u32 quantiser, u32 differenceWidth) {
    constexpr u32 FullWidth = 10;
    const u32 covered = DcWidthsFlt[quantiser] + differenceWidth - 1;
    if (covered >= FullWidth) return 0;
    // The unit is the step shifted by the differences' width, just above the largest difference.
    // If the table gave 4 and the differences were 4 bits wide, 7 bits would be covered and 3
    // remain to be read.
    return MidGreyDc + readSigned(bits, FullWidth - covered) * (DcStepsFlt[quantiser] << differenceWidth);
}

BlockCodingFlt::BlockCodingFlt(Plane plane, bool intra, u32 quantiser)
    : scan(sideOf(plane) == ChromaSide ? ChromaScanFlt : LumaScanFlt),
      weights(sideOf(plane) == ChromaSide ? ChromaWeights
              : intra                     ? IntraLumaWeights
                                          : InterLumaWeights),
      scale(ScalesFlt[quantiser]) {}

void Vesk2ReadCoefsFlt(BlockFlt& block, BitReader& bits, const BlockCodingFlt& coding, bool tablesB, i32 dc) {
#pragma GCC unroll 16
    for (u32 i = 0; i < 64; i += 4) _mm_store_ps(block.coefficients + i, _mm_setzero_ps());
    // The transform passes this term unchanged to every sample. A dc of 20 gives 2.5 + 512.5 =
    // 515, which is 3 once the bias is gone, as in roundedDc.
    block.coefficients[0] = float(dc) * 0.125f + (TransformBiasFlt + 0.5f);

    const PrefixCode& levels = LevelCodesFlt[tablesB];
    RunReader runs(RunCodesFlt[tablesB]);
    BitReader local = bits;
    u32 count = 0, indexBits = 0;
    for (u32 position = 1; position < 64; ++position) {
        BitWindow window(local);
        const i32 level = window.withSign(window.magnitudeOfClass(levels.read(window)));
        const u32 index = coding.scan[position];
        // The scan gives 8 * vertical + horizontal, while the weights are stored the other way
        // round: index 12 uses weight 33.
        block.coefficients[index] = float(level) * (coding.weights[index % 8 * 8 + index / 8] * coding.scale);
        count += level != 0;
        indexBits |= index;
        // The level comes before the run, so position 1 always has a level, which may be 0. After
        // position 63 no run code is read.
        if (position == 63 || !runs.advance(position, window)) break;
    }
    bits = local;
    block.count = count;
    // Bit 2 of an index is set when its horizontal frequency is 4 or more, so the collected bits
    // answer for the whole block.
    block.leftHalf = (indexBits & 4) == 0;
}

}  // namespace zor::vesk
