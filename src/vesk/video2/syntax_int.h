// The elements of a macroblock on the integer path.
#pragma once

#include "vesk/video2/codes.h"
#include "vesk/video2/prediction.h"

namespace zor::vesk {

// The macroblock kinds by the length of their codes; a kind moves one place forward when it is used.
using KindList = std::array<MacroblockKind, 4>;

MacroblockKind Vesk2ReadBlockKind(BitReader& bits, KindList& kinds);

MotionVectors Vesk2ReadMotionInt(BitReader& bits, const Neighbours& neighbours, FrameFlags flags);

// Always 0 to 36.
u8 Vesk2ReadQuantInt(BitReader& bits, u8 predicted);

// Bit i of a pattern says that block i has AC coefficients. Any bit from 16 up selects run table B.
u32 Vesk2ReadLumaPatternInt(u32 previous, BitReader& bits, FrameFlags flags);
u32 Vesk2ReadChromaPatternInt(u32 previous, BitReader& bits);

// Reads the DC differences into zeroed values; false when there are none.
bool Vesk2ReadDcInt(BitReader& bits, std::span<i32> differences, u32 quantiser);

// What all blocks of one plane of a macroblock are read with.
struct BlockCodingInt {
    BlockCodingInt(Plane plane, bool intra, u32 quantiser, u32 pattern);

    const PrefixCode& runs;
    const u16* matrix;
    u32 shift;
};

struct BlockInt {
    alignas(16) i16 coefficients[64];
    u32 count;         // of AC coefficients
    u32 lastPosition;  // of the last of them, in the scan
};

// Reads and dequantises a block that the pattern marks.
void Vesk2ReadCoefsInt(BlockInt& block, BitReader& bits, const BlockCodingInt& coding, i32 dc);

}  // namespace zor::vesk
