// A self-sorting radix-2 FFT. Every pass reads the two halves of one array and writes the other, so there is
// no bit reversal, and with the real and imaginary parts apart four butterflies run side by side.
#include "audio/fft.h"

#include <xmmintrin.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "os/once.h"

namespace zor::audio {
namespace {

constexpr u32 LargestOrder = 8192;

// The roots of each order start at order/2.
alignas(16) float rootsRe[LargestOrder];
alignas(16) float rootsIm[LargestOrder];
os::Once rootsOnce;

void computeRoots() {
    constexpr u32 Quarter = LargestOrder / 4;
    float* re = rootsRe + LargestOrder / 2;
    float* im = rootsIm + LargestOrder / 2;
    for (u32 k = 0; k < Quarter; k++) {
        const float sine = float(std::sin(2 * std::numbers::pi * k / LargestOrder));
        re[Quarter - k] = sine;
        re[Quarter + k] = im[k] = -sine;
        if (k != 0) im[2 * Quarter - k] = -sine;
    }
    re[0] = 1;
    im[Quarter] = -1;
    for (u32 i = LargestOrder / 2 - 1; i != 0; i--) {
        rootsRe[i] = rootsRe[2 * i];
        rootsIm[i] = rootsIm[2 * i];
    }
}

struct FourPoints {
    __m128 re, im;
};

struct Butterflies {
    FourPoints sum, difference;
};

// Of the points from i on and their partners in the second half; the differences are turned by root.
inline Butterflies butterflies(const float* in, u32 m, u32 i, FourPoints root) {
    const FourPoints a = {_mm_load_ps(in + i), _mm_load_ps(in + m + i)};
    const FourPoints b = {_mm_load_ps(in + m / 2 + i), _mm_load_ps(in + m + m / 2 + i)};
    const FourPoints d = {a.re - b.re, a.im - b.im};
    return {{a.re + b.re, a.im + b.im}, {d.re * root.re - d.im * root.im, d.re * root.im + d.im * root.re}};
}

inline void store(float* out, u32 m, FourPoints points) {
    _mm_store_ps(out, points.re);
    _mm_store_ps(out + m, points.im);
}

// A pass writes sums and differences alternately, in runs of stride points that share one root.
void passOfStride1(u32 m, Roots roots, const float* in, float* out) {
    for (u32 i = 0; i < m / 2; i += 4) {
        const auto [s, d] = butterflies(in, m, i, {_mm_load_ps(roots.re + i), _mm_load_ps(roots.im + i)});
        store(out + 2 * i, m, {_mm_unpacklo_ps(s.re, d.re), _mm_unpacklo_ps(s.im, d.im)});
        store(out + 2 * i + 4, m, {_mm_unpackhi_ps(s.re, d.re), _mm_unpackhi_ps(s.im, d.im)});
    }
}

void passOfStride2(u32 m, Roots roots, const float* in, float* out) {
    const auto evenTwice = [](const float* at) {
        const __m128 four = _mm_load_ps(at);
        return _mm_shuffle_ps(four, four, _MM_SHUFFLE(2, 2, 0, 0));
    };
    for (u32 i = 0; i < m / 2; i += 4) {
        const auto [s, d] = butterflies(in, m, i, {evenTwice(roots.re + i), evenTwice(roots.im + i)});
        store(out + 2 * i, m, {_mm_movelh_ps(s.re, d.re), _mm_movelh_ps(s.im, d.im)});
        store(out + 2 * i + 4, m, {_mm_movehl_ps(d.re, s.re), _mm_movehl_ps(d.im, s.im)});
    }
}

void widePass(u32 m, u32 stride, Roots roots, const float* in, float* out) {
    for (u32 run = 0; run < m / 2; run += stride) {
        const FourPoints root = {_mm_set1_ps(roots.re[run]), _mm_set1_ps(roots.im[run])};
        for (u32 i = run; i < run + stride; i += 4) {
            const auto [sum, difference] = butterflies(in, m, i, root);
            store(out + run + i, m, sum);
            store(out + run + i + stride, m, difference);
        }
    }
}

}  // namespace

Roots rootsOfUnity(u32 order) {
    rootsOnce.run(computeRoots);
    return {rootsRe + order / 2, rootsIm + order / 2};
}

void AudioFft(u32 m, float* points, float* scratch) {
    const Roots roots = rootsOfUnity(m);
    passOfStride1(m, roots, points, scratch);
    passOfStride2(m, roots, scratch, points);
    float* in = points;
    float* out = scratch;
    for (u32 stride = 4; stride < m / 2; stride *= 2) {
        widePass(m, stride, roots, in, out);
        std::swap(in, out);
    }
    // The last pass writes the places that it reads, so it may also run in place.
    widePass(m, m / 2, roots, in, points);
}

}  // namespace zor::audio
