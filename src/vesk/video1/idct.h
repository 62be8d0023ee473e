// Dequantisation and the inverse DCT of first-generation blocks.
#pragma once

#include <array>

#include "vesk/video1/block.h"
#include "vesk/video1/coefficients.h"

namespace zor::vesk {

// A 32-bit factor for each position, as high * 65536 + low: SSE2 multiplies 16 bits at a time.
struct alignas(16) QuantTable {
    i16 low[64];
    i16 high[64];

    constexpr i32 factor(u32 position) const { return high[position] * 65536 + low[position]; }
};

// By the block's quantiser index.
extern const std::array<QuantTable, 16> Vesk1IntraQuant;
extern const std::array<QuantTable, 16> Vesk1InterQuant;

// The low 8 bits of each sample. All arithmetic wraps in 32 bits.
PixelBlock Vesk1Idct(const CoefficientBlock& block, const QuantTable& table);

// What Vesk1Idct gives everywhere when the DC is the only coefficient.
constexpr u8 flatSample(i16 dc, const QuantTable& table) {
    return u8(((i32(u32(dc) * u32(table.factor(0))) >> 11) + 127) >> 8);
}

}  // namespace zor::vesk
