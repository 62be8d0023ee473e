// The elements of a macroblock on the floating-point path.
#pragma once

#include "vesk/video2/codes.h"
#include "vesk/video2/prediction.h"

namespace zor::vesk {

MotionVectors Vesk2ReadMotionFlt(BitReader& bits, const Neighbours& neighbours, FrameFlags flags);

// Always 0 to 15.
u8 Vesk2ReadQuantFlt(BitReader& bits, u8 previous);

// Bit i of a pattern says that block i has AC coefficients, and bit 16 + i that they use the tables B.
u32 Vesk2ReadLumaPatternFlt(u32 previous, BitReader& bits);
u32 Vesk2ReadChromaPatternFlt(u32 previous, BitReader& bits);

// Reads the DC differences into zeroed values and returns their width in bits, 0 when there are none.
// All steps are whole numbers, so DC values are exact as integers on this path too.
u32 Vesk2ReadDcFlt(BitReader& bits, std::span<i32> differences, u32 quantiser);

// The prediction that follows the differences of an intra macroblock without neighbours.
i32 readFirstDcFlt(BitReader& bits, u32 quantiser, u32 differenceWidth);

// What all blocks of one plane of a macroblock are read with.
struct BlockCodingFlt {
    BlockCodingFlt(Plane plane, bool intra, u32 quantiser);

    const u8* scan;
    const float* weights;
    float scale;
};

struct BlockFlt {
    alignas(16) float coefficients[64];
    u32 count;      // of AC coefficients that are not 0
    bool leftHalf;  // all of them have a horizontal frequency below 4
};

// Reads and dequantises a block that the pattern marks.
void Vesk2ReadCoefsFlt(BlockFlt& block, BitReader& bits, const BlockCodingFlt& coding, bool tablesB, i32 dc);

}  // namespace zor::vesk
