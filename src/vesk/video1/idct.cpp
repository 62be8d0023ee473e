/*
 * Turns coefficients into pixels in fixed point: multiply by the table, transform the columns,
 * transpose, transform the rows, and keep bits 8 to 15 of each result. A block travels as a left
 * and a right half with four 32-bit lanes per row, so one call of transform handles four lines.
 * The order of the passes and the place of each rounding are part of the result, and flatSample in
 * the header must agree with them.
 */
#include "vesk/video1/idct.h"

#include "vesk/video1/tables.h"

namespace zor::vesk {
namespace {

constexpr std::array<QuantTable, 16> quantTables(const u8 (&matrix)[64]) {
    std::array<QuantTable, 16> tables{};
    for (u32 q = 0; q < 16; q++) {
        for (u32 k = 0; k < 64; k++) {
            const double exact = 65536.0 * matrix[k] / 16 * TransformScales[k / 8] * TransformScales[k % 8] *
                                 QuantiserScales[q];
            // Rounds to the nearest integer: 10.5 becomes i32(22.0) / 2 = 11.
            const i32 factor = i32(2 * exact + 1) / 2;
            // The low half is signed, so the high half makes up for it: 40000 is stored as -25536
            // and 1, and 65536 - 25536 is 40000 again.
            tables[q].low[k] = i16(factor);
            tables[q].high[k] = i16((factor - i16(factor)) >> 16);
        }
    }
    return tables;
}

// The factors in transform are scaled by 2048: 2896 / 2048 is about 1.414, the square root of 2.
constexpr int FractionBits = 11;

// Four 32-bit values, unsigned so that sums wrap.
using Lanes = u32 __attribute__((vector_size(16)));

// The low 32 bits of the product with a 16-bit factor.
Lanes times(Lanes value, u16 factor) {
    // SSE2 has no 32-bit low multiply, so the factor goes into both halves of a lane. The first
    // product lacks only the carry from the lower half into the upper, which the second supplies.
    const __m128i factors = _mm_set1_epi16(i16(factor));
    return Lanes(_mm_mullo_epi16(__m128i(value), factors)) +
           (Lanes(_mm_mulhi_epu16(__m128i(value), factors)) << 16);
}

// The shift is arithmetic and rounds towards minus infinity: -1 stays -1 instead of becoming 0.
Lanes descaled(Lanes product) {
    return Lanes(_mm_srai_epi32(__m128i(product), FractionBits));
}

// The Arai-Agui-Nakajima transform on four lines at once. Later frames are predicted from its result, so each
// product must be rounded down just where it is.
void transform(Lanes (&line)[8]) {
    constexpr u16 Root2 = 2896;
    constexpr u16 TwoCos = 3784;         // 2 cos(pi / 8)
    constexpr u16 CosSum = 5352;         // 2 cos(pi / 8) + 2 cos(3 pi / 8)
    constexpr u16 CosDifference = 2217;  // 2 cos(pi / 8) - 2 cos(3 pi / 8)

    const Lanes z13 = line[5] + line[3];
    const Lanes minusZ10 = line[3] - line[5];
    const Lanes z11 = line[1] + line[7];
    const Lanes z12 = line[1] - line[7];
    const Lanes z5 = descaled(times(z12 - minusZ10, TwoCos));
    const Lanes t7 = z11 + z13;
    // Each of t6, t5 and t4 uses the term before it with its rounding already included, so this
    // order matters.
    const Lanes t6 = descaled(times(minusZ10, CosSum)) - t7 + z5;
    const Lanes t5 = descaled(times(z11 - z13, Root2)) - t6;
    const Lanes t4 = descaled(times(z12, CosDifference)) - z5 + t5;

    const Lanes t10 = line[0] + line[4];
    const Lanes t11 = line[0] - line[4];
    const Lanes t13 = line[2] + line[6];
    const Lanes t12 = descaled(times(line[2] - line[6], Root2)) - t13;

    line[0] = t10 + t13 + t7;
    line[1] = t11 + t12 + t6;
    line[2] = t11 - t12 + t5;
    line[3] = t10 - t13 - t4;
    line[4] = t10 - t13 + t4;
    line[5] = t11 - t12 - t5;
    line[6] = t11 + t12 - t6;
    line[7] = t10 + t13 - t7;
}

// An aligned load, so the arrays must start on 16 bytes, as those in the two alignas(16) structs
// do.
__m128i rowOf(const i16 (&values)[64], u32 row) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(values) + row);
}

void dequantise(const CoefficientBlock& block, const QuantTable& table, Lanes (&left)[8], Lanes (&right)[8]) {
#pragma GCC unroll 8
    for (u32 row = 0; row < 8; row++) {
        const __m128i values = rowOf(block.values, row);
        // Forms the low 32 bits of value * (high * 65536 + low) in two halves. For value 3 and
        // factor 40000, the low half is 54464 and the high half -2 + 3 = 1, together 120000.
        const __m128i low = _mm_mullo_epi16(values, rowOf(table.low, row));
        const __m128i high = _mm_add_epi16(_mm_mulhi_epi16(values, rowOf(table.low, row)),
                                           _mm_mullo_epi16(values, rowOf(table.high, row)));
        left[row] = descaled(Lanes(_mm_unpacklo_epi16(low, high)));
        right[row] = descaled(Lanes(_mm_unpackhi_epi16(low, high)));
    }
}

void transpose4x4(const Lanes* in, Lanes* out) {
    const __m128i low01 = _mm_unpacklo_epi32(__m128i(in[0]), __m128i(in[1]));
    const __m128i low23 = _mm_unpacklo_epi32(__m128i(in[2]), __m128i(in[3]));
    const __m128i high01 = _mm_unpackhi_epi32(__m128i(in[0]), __m128i(in[1]));
    const __m128i high23 = _mm_unpackhi_epi32(__m128i(in[2]), __m128i(in[3]));
    out[0] = Lanes(_mm_unpacklo_epi64(low01, low23));
    out[1] = Lanes(_mm_unpackhi_epi64(low01, low23));
    out[2] = Lanes(_mm_unpacklo_epi64(high01, high23));
    out[3] = Lanes(_mm_unpackhi_epi64(high01, high23));
}

// Bits 8 to 15 of four columns' samples, side by side in each row's lane.
__m128i packFour(const Lanes* columns) {
    constexpr u32 Sample = 0xFF00;
    // Bits above 15 are dropped, not clamped: a sum of 0x12345 gives the pixel 0x23.
    const Lanes even = (columns[0] & Sample) | (columns[2] & Sample) << 16;
    const Lanes odd = (columns[1] & Sample) | (columns[3] & Sample) << 16;
    return __m128i(even >> 8 | odd);
}

// The row pass over four rows, given as their left and right halves.
void finishRows(const Lanes* left, const Lanes* right, __m128i* rowPairs) {
    constexpr u32 Rounding = 127;
    Lanes columns[8];
    // Once transposed, each entry holds one position from four rows, so the same transform now
    // works along the rows.
    transpose4x4(left, columns);
    transpose4x4(right, columns + 4);
    columns[0] += Rounding;  // reaches every output, and no product
    transform(columns);
    const __m128i leftPixels = packFour(columns);
    const __m128i rightPixels = packFour(columns + 4);
    rowPairs[0] = _mm_unpacklo_epi32(leftPixels, rightPixels);
    rowPairs[1] = _mm_unpackhi_epi32(leftPixels, rightPixels);
}

}  // namespace

// These have external linkage only because the header declares them extern first; constexpr alone
// would keep them local to this file.
constexpr std::array<QuantTable, 16> Vesk1IntraQuant = quantTables(IntraMatrix);
constexpr std::array<QuantTable, 16> Vesk1InterQuant = quantTables(InterMatrix);

[[gnu::flatten]] PixelBlock Vesk1Idct(const CoefficientBlock& block, const QuantTable& table) {
    Lanes left[8];
    Lanes right[8];
    dequantise(block, table, left, right);
    // Lane k of left[row] is column k, and of right[row] column k + 4, so this pass runs down the
    // columns.
    transform(left);
    transform(right);
    PixelBlock pixels;
    finishRows(left, right, pixels.rowPairs);
    finishRows(left + 4, right + 4, pixels.rowPairs + 2);
    return pixels;
}

}  // namespace zor::vesk
