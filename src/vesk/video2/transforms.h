// The inverse transforms of an 8 x 8 block. All addresses are multiples of 16 bytes, and pitches count
// samples.
#pragma once

#include "os/types.h"

namespace zor::vesk {

// The sample that either transform makes of a block with nothing but a DC value.
constexpr i32 roundedDc(i32 dc) {
    return (dc + 4) >> 3;
}

// Coefficient 8 * horizontal + vertical frequency; the arithmetic wraps in 16 bits.
void Vesk2IdctInt(const i16* coefficients, i16* samples, size_t pitch);

// The same for a block without frequencies above 3, as the scan has up to this position.
void Vesk2IdctIntSparse(const i16* coefficients, i16* samples, size_t pitch);
constexpr u32 LastSparsePosition = 9;

// Coefficient 0 carries this, and a half, so that truncation rounds negative samples like positive ones.
constexpr i32 TransformBiasFlt = 512;

// Coefficient 8 * vertical + horizontal frequency. leftHalf promises no horizontal frequency above 3.
void Vesk2IdctFlt(const float* coefficients, bool leftHalf, i16* samples, size_t pitch);

}  // namespace zor::vesk
