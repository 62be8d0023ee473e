/*
 * Decodes the same kinds of element as the floating-point path, with other codes and in integer
 * arithmetic. The readers advance a common BitReader and must follow the stream's order. The
 * caller keeps the state between macroblocks: the list of kinds, the predicted quantiser and the
 * previous patterns. The upper half of a pattern only matters as zero or not zero, and
 * BlockCodingInt turns that into the run table for Vesk2ReadCoefsInt.
 */
#include "vesk/video2/syntax_int.h"

#include <bit>

#include "vesk/video2/lanes.h"
#include "vesk/video2/tables_int.h"

namespace zor::vesk {
namespace {

// Quantisers 0 to 7 use the DC step of quantiser 8.
constexpr u32 FinestDcQuantiser = 8;

i32 readVectorDifference(BitReader& bits) {
    constexpr u32 LongestPrefix = 16;
    BitWindow window(bits);
    const u32 zeros = window.zerosAhead(LongestPrefix);
    window.skip(std::min(zeros + 1, LongestPrefix));
    if (zeros == 0) return 0;
    // One to three zeros give magnitudes 1, 2 to 3 and 4 to 7, with the sign bit ahead of the
    // magnitude's lower bits.
    if (zeros < 4) {
        const bool plus = window.read(1);
        const i32 magnitude = i32((1u << (zeros - 1)) + window.read(zeros - 1));
        return plus ? magnitude : -magnitude;
    }
    // Longer codes fold the sign into the lowest bit. Four zeros give 15 to 30: 15 becomes -8, 16
    // becomes 8 and 17 becomes -9, so they continue where the short codes end at 7.
    const i32 folded = i32((1u << zeros) - 1 + window.read(zeros));
    return folded % 2 == 0 ? folded / 2 : -(folded + 1) / 2;
}

// Up to eleven ones, and one more bit whatever its value.
u32 readUnary(BitWindow& window) {
    const u32 ones = window.onesAhead(11);
    window.skip(ones + 1);
    return ones;
}

// Copying the block bits upwards makes the upper half nonzero exactly when table B is chosen and a
// block is coded.
u32 withTableSelect(u32 pattern, BitWindow& window) {
    return window.read(1) ? pattern << 16 | pattern : pattern;
}

}  // namespace

MacroblockKind Vesk2ReadBlockKind(BitReader& bits, KindList& kinds) {
    BitWindow window(bits);
    if (window.read(1)) return kinds[0];
    const u32 place = window.read(1) ? 1 : 2 + window.read(1);
    // After the swap the chosen kind stands at place - 1. With A, B, C, D and place 3 the list
    // becomes A, B, D, C and D is returned.
    std::swap(kinds[place], kinds[place - 1]);
    return kinds[place - 1];
}

MotionVectors Vesk2ReadMotionInt(BitReader& bits, const Neighbours& neighbours, FrameFlags flags) {
    MotionVectors vectors;
    // One flag serves both axes. If it is set, each axis has a single difference for all four
    // quadrants.
    const bool singleVector = bits.readBit();
    for (const Axis axis : Axes) {
        if (singleVector) {
            (vectors.*axis).fill(predictFirstVector(neighbours, axis) + readVectorDifference(bits));
            continue;
        }
        VectorComponents differences;
        for (i32& difference : differences) difference = readVectorDifference(bits);
        vectors.*axis = predictVectors(differences, neighbours, axis, flags);
    }
    return vectors;
}

u8 Vesk2ReadQuantInt(BitReader& bits, u8 predicted) {
    BitWindow window(bits);
    const u32 zeros = window.zerosAhead(4);
    window.skip(std::min(zeros + 1, 4u));
    if (zeros == 0) return predicted;
    // Three zeros give 3 or 4, and four give 5 to 36, so one change can cross the whole range. No
    // sign is read for an unchanged quantiser, which has returned above.
    const u32 change = zeros < 3 ? zeros : zeros == 3 ? 3 + window.read(1) : 5 + window.read(5);
    return u8(std::clamp(predicted + window.withSign(change), 0, i32(std::size(DcStepsInt) - 1)));
}

u32 Vesk2ReadLumaPatternInt(u32 previous, BitReader& bits, FrameFlags flags) {
    const int codedBefore = std::popcount(u16(previous));
    // When half or more of the blocks were coded before, the stream marks the uncoded ones
    // instead. After 15 coded blocks a single "empty" bit therefore means 0xFFFF.
    const bool inverted = codedBefore >= 8;
    const bool sparse = std::min(codedBefore, 16 - codedBefore) <= 3;

    BitWindow window(bits);
    u32 pattern = 0;
    const bool empty = window.read(1);
    if (!empty && !sparse) pattern = window.read(16);
    if (!empty && sparse) {
        for (u32 shift = 0; shift < 16; shift += 4) {
            // A set bit stands for four zeros, which pays off when few bits are expected.
            if (!window.read(1)) pattern |= window.read(4) << shift;
        }
    }
    if (inverted) pattern ^= 0xFFFF;
    // The select bit is left out only for an empty pattern with plain residuals. Otherwise it is
    // consumed even if the pattern is 0, or everything after it would be misread.
    return pattern == 0 && flags.plainResiduals() ? 0 : withTableSelect(pattern, window);
}

u32 Vesk2ReadChromaPatternInt(u32 previous, BitReader& bits) {
    BitWindow window(bits);
    if (!window.read(1)) return withTableSelect(window.read(4), window);
    const u32 blocks = previous & 15;
    const bool several = (blocks & (blocks - 1)) != 0;
    // Without new bits, several coded blocks turn into all four, and one or none into none. The
    // table choice stays: 0x00050005 becomes 0x0005000F, and 0x00040004 becomes 0x00040000, which
    // still selects table B.
    return (previous - blocks) | (several ? 15 : 0);
}

bool Vesk2ReadDcInt(BitReader& bits, std::span<i32> differences, u32 quantiser) {
    if (!bits.readBit()) return false;
    const u32 step = DcStepsInt[std::max(quantiser, FinestDcQuantiser)];
    BitReader local = bits;
    for (i32& difference : differences) {
        BitWindow window(local);
        const u32 magnitude = window.magnitudeOfClass(readUnary(window));
        // The step has 10 fractional bits. Rounding comes before the sign, so both signs round
        // alike: 1.5 gives 2 or -2.
        difference = window.withSign((magnitude * step + 512) >> 10);
    }
    bits = local;
    return true;
}

BlockCodingInt::BlockCodingInt(Plane plane, bool intra, u32 quantiser, u32 pattern)
    : runs(RunCodesInt[pattern >> 16 != 0]),
      matrix((!intra                        ? InterMatrix
              : sideOf(plane) == ChromaSide ? IntraChromaMatrix
                                            : IntraLumaMatrix)[quantiser % 4]),
      shift(quantiser / 4) {}

void Vesk2ReadCoefsInt(BlockInt& block, BitReader& bits, const BlockCodingInt& coding, i32 dc) {
#pragma GCC unroll 8
    for (u32 i = 0; i < 64; i += 8) Words::zero().store(block.coefficients + i);
    block.coefficients[0] = i16(8 * dc + 32);  // the 32 rounds every sample of the transform

    BitReader local = bits;
    RunReader runs(coding.runs);
    u32 count = 0, lastPosition = 0;
    for (u32 position = 1; position < 64; ++position) {
        BitWindow window(local);
        // Here the run precedes the level, unlike on the floating-point path, so a block may end
        // at once with count and lastPosition 0.
        if (!runs.advance(position, window)) break;
        const i32 level = window.withSign(window.magnitudeOfClass(readUnary(window) + 1));
        const u32 index = ScanInt[position];
        // Unsigned arithmetic keeps the left shift of negative levels defined, and the low 16 bits
        // still come out right: -128 becomes (-128 + 64) >> 7 = -1.
        block.coefficients[index] = i16(((u32(level) * coding.matrix[index] << coding.shift) + 64) >> 7);
        lastPosition = position;
        ++count;
    }
    bits = local;
    block.count = count;
    block.lastPosition = lastPosition;
}

}  // namespace zor::vesk
