// A real FFT of n values is a complex FFT of the n/2 pairs of neighbours, and a step that separates or
// combines bins k and n/2 - k. A DCT is a real FFT of the even samples followed by the odd ones backwards,
// with each bin turned by an angle of its own.
#include "audio/transforms.h"

#include <xmmintrin.h>

#include <numbers>

#include "audio/fft.h"

namespace zor::audio {
namespace {

constexpr float Sqrt2 = std::numbers::sqrt2_v<float>;

enum class OddOnes { Forwards, Backwards };

inline __m128 reversed(__m128 four) {
    return _mm_shuffle_ps(four, four, _MM_SHUFFLE(0, 1, 2, 3));
}

// Puts the even values into the first half of halves and the odd ones into the second.
template <OddOnes Order>
void separate(u32 n, const float* values, float* halves) {
    for (u32 j = 0; j < n / 2; j += 4) {
        const __m128 low = _mm_load_ps(values + 2 * j);
        const __m128 high = _mm_load_ps(values + 2 * j + 4);
        const __m128 odd = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_store_ps(halves + j, _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        if constexpr (Order == OddOnes::Forwards) {
            _mm_store_ps(halves + n / 2 + j, odd);
        } else {
            _mm_store_ps(halves + n - 4 - j, reversed(odd));
        }
    }
}

template <OddOnes Order>
void interleave(u32 n, const float* halves, float* values) {
    for (u32 j = 0; j < n / 2; j += 4) {
        const __m128 even = _mm_load_ps(halves + j);
        const __m128 odd = Order == OddOnes::Forwards ? _mm_load_ps(halves + n / 2 + j)
                                                      : reversed(_mm_load_ps(halves + n - 4 - j));
        _mm_store_ps(values + 2 * j, _mm_unpacklo_ps(even, odd));
        _mm_store_ps(values + 2 * j + 4, _mm_unpackhi_ps(even, odd));
    }
}

struct Complex {
    float re, im;
};

struct BinPair {
    Complex low, high;
};

// The step between bins k and n/2 - k. With root k of order n it leads from a packed spectrum to the input of
// the complex FFT; with the bins exchanged and that root's real part negated it leads back.
inline BinPair combine(Complex a, Complex b, Complex root) {
    const float g = (a.re - b.re) * 0.5f;
    const float h = (a.im + b.im) * 0.5f;
    const float p = root.im * g + root.re * h;
    const float q = root.re * g - root.im * h;
    return {{a.re - g - p, q + (a.im - h)}, {p + (a.re - g), q - (a.im - h)}};
}

}  // namespace

void AceRealFft(u32 n, float* values, float* scratch) {
    const u32 m = n / 2;
    separate<OddOnes::Forwards>(n, values, scratch);
    AudioFft(m, scratch, values);

    const Roots roots = rootsOfUnity(n);
    const float* re = scratch;
    const float* im = scratch + m;
    values[0] = re[0] + im[0];
    values[1] = re[0] - im[0];
    for (u32 k = 1; k <= m / 2; k++) {
        const auto [low, high] = combine({re[m - k], im[m - k]}, {re[k], im[k]}, {-roots.re[k], roots.im[k]});
        values[2 * k] = low.re;
        values[2 * k + 1] = low.im;
        values[n - 2 * k] = high.re;
        values[n - 2 * k + 1] = high.im;
    }
}

void AudioInverseRealFft(u32 n, float* values, float* scratch) {
    const u32 m = n / 2;
    const Roots roots = rootsOfUnity(n);
    float* re = scratch;
    float* im = scratch + m;
    re[0] = (values[0] + values[1]) * 0.5f;
    im[0] = (values[0] - values[1]) * 0.5f;
    for (u32 k = 1; k <= m / 2; k++) {
        const auto [low, high] =
            combine({values[2 * k], values[2 * k + 1]}, {values[n - 2 * k], values[n - 2 * k + 1]},
                    {roots.re[k], roots.im[k]});
        re[k] = low.re;
        im[k] = low.im;
        re[m - k] = high.re;
        im[m - k] = high.im;
    }

    AudioFft(m, scratch, values);
    interleave<OddOnes::Forwards>(n, scratch, values);
}

void AceDct(u32 n, float* values, float* scratch) {
    separate<OddOnes::Backwards>(n, values, scratch);
    AceRealFft(n, scratch, values);

    const Roots roots = rootsOfUnity(4 * n);
    values[0] = scratch[0];
    values[n / 2] = scratch[1] / Sqrt2;
    for (u32 k = 1; k < n / 2; k++) {
        const Complex bin = {scratch[2 * k], scratch[2 * k + 1]};
        values[k] = roots.re[k] * bin.re + roots.im[k] * bin.im;
        values[n - k] = roots.re[k] * bin.im - roots.im[k] * bin.re;
    }
}

void AudioInverseDct(u32 n, float* values, float* scratch) {
    const Roots roots = rootsOfUnity(4 * n);
    scratch[0] = 2 * values[0];
    scratch[1] = Sqrt2 * values[n / 2];
    for (u32 k = 1; k < n / 2; k++) {
        const float low = values[k];
        const float high = values[n - k];
        scratch[2 * k] = roots.re[k] * low - roots.im[k] * high;
        scratch[2 * k + 1] = roots.re[k] * high + roots.im[k] * low;
    }

    AudioInverseRealFft(n, scratch, values);
    interleave<OddOnes::Backwards>(n, scratch, values);
}

}  // namespace zor::audio
