// Arithmetic on four floats at once. Unlike the C library's, these functions give the same bits in every
// build.
#pragma once

#include <emmintrin.h>

#include <numbers>

namespace zor::audio {

using Floats = __m128;

inline Floats all(float value) {
    return _mm_set1_ps(value);
}

inline Floats magnitudeOf(Floats x) {
    return _mm_andnot_ps(all(-0.0f), x);
}

inline Floats withSignOf(Floats sign, Floats magnitude) {
    return _mm_or_ps(magnitude, _mm_and_ps(sign, all(-0.0f)));
}

inline float sumOf(Floats x) {
    return (x[0] + x[1]) + (x[2] + x[3]);
}

// z (1 + s/3 + s^2/5 + ...): atanh z with s = z^2, atan z with s = -z^2. To full precision for |z| below
// 0.42.
inline Floats oddSeries(Floats z, Floats s) {
    Floats sum = all(1.0f / 15);
#pragma GCC unroll 7
    for (int divisor = 13; divisor > 0; divisor -= 2) sum = sum * s + 1.0f / float(divisor);
    return sum * z;
}

// The angle of the point x, y, from -pi to pi; not a number at the origin.
inline Floats angleOf(Floats x, Floats y) {
    constexpr float Pi = std::numbers::pi_v<float>;
    constexpr float TanOfEighthPi = std::numbers::sqrt2_v<float> - 1;
    const Floats across = magnitudeOf(x);
    const Floats up = magnitudeOf(y);
    const Floats small = _mm_min_ps(across, up);
    const Floats large = _mm_max_ps(across, up);
    const auto nearDiagonal = small > large * TanOfEighthPi;
    const Floats z = (nearDiagonal ? small - large : small) / (nearDiagonal ? small + large : large);
    Floats angle = oddSeries(z, -z * z) + (nearDiagonal ? all(Pi / 4) : all(0));
    angle = up > across ? Pi / 2 - angle : angle;
    return withSignOf(y, x < 0 ? Pi - angle : angle);
}

// The natural logarithm of normal, positive numbers.
inline Floats logarithmOf(Floats x) {
    const __m128i bits = _mm_castps_si128(x);
    const Floats exponent = _mm_cvtepi32_ps(_mm_srli_epi32(bits, 23)) - 127;
    const Floats mantissa =
        _mm_or_ps(_mm_castsi128_ps(_mm_and_si128(bits, _mm_set1_epi32(0x7FFFFF))), all(1));
    const Floats z = (mantissa - 1) / (mantissa + 1);
    return exponent * std::numbers::ln2_v<float> + 2 * oddSeries(z, z * z);
}

}  // namespace zor::audio
