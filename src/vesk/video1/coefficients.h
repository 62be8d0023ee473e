// The two bit-plane codes of first-generation blocks: transform coefficients and residues.
#pragma once

#include "core/bit_reader.h"

namespace zor::vesk {

// Both are in natural order.
struct alignas(16) CoefficientBlock {
    i16 values[64];
};

struct alignas(16) ResidueBlock {
    u8 values[64];  // differences modulo 256
};

// Reads the AC coefficients into a block in which they are zero. False when the code has none.
bool Expand1ReadCoefs(BitReader& blockBits, CoefficientBlock& block);

// Reads into a block of zeros, and stops after updateLimit + 1 changes to it.
void Expand1ReadResidue(BitReader& blockBits, ResidueBlock& block, u32 updateLimit);

}  // namespace zor::vesk
