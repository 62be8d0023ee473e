/*
 * Turns 8 x 8 coefficients into samples with two passes of a one-dimensional transform and
 * transpositions between them. The integer path handles eight lanes at once, while the
 * floating-point path has four per vector and so treats halves of the block separately. Both pass
 * coefficient 0 to all samples with weight 1, which is why the rounding terms that the coefficient
 * readers add there reach every sample.
 */
#include "vesk/video2/transforms.h"

#include "vesk/video2/lanes.h"

namespace zor::vesk {
namespace {

[[gnu::always_inline]] inline void transformInt(const Words* x, Words* y) {
    // Each shift drops its own fraction, so this is not the same as one multiplication: 15 gives
    // 15 + 3 - 0 = 18, but 15 * 19 >> 4 is 17. Regrouping the terms would change the decoded
    // picture.
    const auto times19Over16 = [](Words v) { return v + (v >> 2) - (v >> 4); };
    const auto times11Over16 = [](Words v) { return v - (v >> 2) - (v >> 4); };

    const Words sum = x[3] + x[5], difference = x[3] - x[5];
    const Words p = x[1] + sum, q = difference + x[7], r = x[1] - sum, t = difference - x[7];
    const Words odd[4] = {(q >> 2) + times19Over16(p), times11Over16(t) + r, times11Over16(r) - t,
                          (p >> 2) - times19Over16(q)};

    const Words a0 = x[0] + x[4], a1 = x[0] - x[4];
    const Words e = x[2] + (x[2] >> 2) + (x[6] >> 1), f = (x[2] >> 1) - (x[6] + (x[6] >> 2));
    const Words even[4] = {a0 + e, a1 + f, a1 - f, a0 - e};

#pragma GCC unroll 4
    for (u32 i = 0; i < 4; ++i) {
        y[i] = even[i] + odd[i];
        y[7 - i] = even[i] - odd[i];
    }
}

// With fewer than 8 frequencies the compiler drops the terms that are 0.
template <u32 Frequencies>
[[gnu::always_inline]] inline void inverseInt(const i16* coefficients, i16* samples, size_t pitch) {
    Words in[8], out[8];
#pragma GCC unroll 8
    // Each vector holds one horizontal frequency with the vertical ones in its lanes. The first
    // pass thus works along the rows, and the second, after the transposition, down the columns.
    for (u32 i = 0; i < 8; ++i) in[i] = i < Frequencies ? Words::load(coefficients + 8 * i) : Words::zero();
    transformInt(in, out);
    if constexpr (Frequencies == 4) {
        // Vertical frequencies from 4 up are 0 as well in a sparse block, so the upper lanes have
        // nothing to carry over. A coefficient there would be lost.
        transposeLowHalves(out, in);
    } else {
        transpose(out, in);
    }
    transformInt(in, out);
#pragma GCC unroll 8
    // Six bits are dropped only here. The 32 in coefficient 0 makes this round: a dc of 20 gives
    // 192 >> 6 = 3.
    for (u32 i = 0; i < 8; ++i) (out[i] >> 6).store(samples + i * pitch);
}

// Later frames are predicted from the result, so the operations must stay in this order.
[[gnu::always_inline]] inline void transformFlt(const __m128* x, __m128* y) {
    // This is the well-known scaled DCT with five multiplications. It expects the remaining factor
    // of each frequency to be in the coefficients already.
    const __m128 z13 = x[5] + x[3], z10 = x[5] - x[3], z11 = x[1] + x[7], z12 = x[1] - x[7];
    const __m128 z5 = (z10 + z12) * 1.847759065f;
    const __m128 t7 = z11 + z13;
    const __m128 t6 = (z10 * -2.613125930f + z5) - t7;
    const __m128 t5 = (z11 - z13) * 1.414213562f - t6;
    const __m128 t4 = (z12 * 1.082392200f - z5) + t5;

    const __m128 t10 = x[0] + x[4], t11 = x[0] - x[4], t13 = x[2] + x[6];
    const __m128 t12 = (x[2] - x[6]) * 1.414213562f - t13;
    const __m128 e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;

    y[0] = e0 + t7;
    y[7] = e0 - t7;
    y[1] = e1 + t6;
    y[6] = e1 - t6;
    y[2] = e2 + t5;
    y[5] = e2 - t5;
    // The signs of this pair are the reverse of the others, because t4 is built with the opposite
    // sign.
    y[4] = e3 + t4;
    y[3] = e3 - t4;
}

// Transforms four columns downwards, and gives each as its upper and its lower four rows.
[[gnu::always_inline]] inline void transformColumnsFlt(const float* coefficients, __m128* upper,
                                                       __m128* lower) {
    __m128 in[8], rows[8];
#pragma GCC unroll 8
    for (u32 i = 0; i < 8; ++i) in[i] = _mm_load_ps(coefficients + 8 * i);
    transformFlt(in, rows);
    // The transpositions leave one horizontal frequency per vector, for rows 0 to 3 in upper and 4
    // to 7 in lower, which is the input order of the second pass.
    _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
    _MM_TRANSPOSE4_PS(rows[4], rows[5], rows[6], rows[7]);
#pragma GCC unroll 4
    for (u32 i = 0; i < 4; ++i) {
        upper[i] = rows[i];
        lower[i] = rows[i + 4];
    }
}

}  // namespace

void Vesk2IdctInt(const i16* coefficients, i16* samples, size_t pitch) {
    inverseInt<8>(coefficients, samples, pitch);
}

void Vesk2IdctIntSparse(const i16* coefficients, i16* samples, size_t pitch) {
    inverseInt<4>(coefficients, samples, pitch);
}

void Vesk2IdctFlt(const float* coefficients, bool leftHalf, i16* samples, size_t pitch) {
    __m128 upper[8], lower[8];
    transformColumnsFlt(coefficients, upper, lower);
    if (leftHalf) {
#pragma GCC unroll 4
        // The skipped half has to be cleared, since the second pass reads all eight vectors.
        for (u32 i = 4; i < 8; ++i) upper[i] = lower[i] = _mm_setzero_ps();
    } else {
        transformColumnsFlt(coefficients + 4, upper + 4, lower + 4);
    }

    __m128 upperSamples[8], lowerSamples[8];
    transformFlt(upper, upperSamples);
    transformFlt(lower, lowerSamples);
    Words columns[8], rows[8];
#pragma GCC unroll 8
    for (u32 i = 0; i < 8; ++i) {
        // Truncation equals rounding down as long as the biased value is not negative. A sample of
        // -3.2 arrives as 509.3, is cut to 509 and becomes -3; without the bias, -2.7 would be cut
        // to -2. Packing and subtraction saturate, so extreme values do not wrap.
        const __m128i biased =
            _mm_packs_epi32(_mm_cvttps_epi32(upperSamples[i]), _mm_cvttps_epi32(lowerSamples[i]));
        columns[i] = {_mm_subs_epi16(biased, _mm_set1_epi16(TransformBiasFlt))};
    }
    transpose(columns, rows);
#pragma GCC unroll 8
    for (u32 i = 0; i < 8; ++i) rows[i].store(samples + i * pitch);
}

}  // namespace zor::vesk
