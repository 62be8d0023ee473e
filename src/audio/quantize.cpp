/*
 * Picks a quantizer step for a band and turns its coefficients into 16-bit integers, four at a
 * time. AceChooseQuant measures the noise of trial steps with the same rounding, multipleOf, that
 * AceQuantize applies later, so the two have to stay in agreement. The caller may coarsen the
 * chosen step in between.
 */
#include "audio/quantize.h"

#include <algorithm>
#include <cmath>

#include "audio/format.h"
#include "audio/four_floats.h"
#include "core/bytes.h"

namespace zor::audio {
namespace {

// Keeps multiples of either sign within an i16.
constexpr float LargestMultiple = 32767;

// The four values from i on; where only two are left, those and two zeros.
inline Floats loadAt(std::span<const float> values, u32 i) {
    // Bands start at any even index, hence the unaligned load.
    if (i + 4 <= values.size()) return _mm_loadu_ps(&values[i]);
    return _mm_setr_ps(values[i], values[i + 1], 0, 0);
}

// Once truncated, the nearest multiple of the step.
inline Floats multipleOf(Floats magnitude, float inverseStep) {
    return _mm_min_ps(magnitude * inverseStep + 0.5f, all(LargestMultiple));
}

float noiseOf(std::span<const float> band, float step) {
    const float inverseStep = 1 / step;
    Floats noise = all(0);
    for (u32 i = 0; i < band.size(); i += 4) {
        const Floats magnitude = magnitudeOf(loadAt(band, i));
        const Floats error =
            _mm_cvtepi32_ps(_mm_cvttps_epi32(multipleOf(magnitude, inverseStep))) * step - magnitude;
        noise += error * error;
    }
    return sumOf(noise);
}

}  // namespace

u32 AceChooseQuant(std::span<const float> band, float ratio) {
    Floats energy = all(0);
    Floats peaks = all(0);
    for (u32 i = 0; i < band.size(); i += 4) {
        const Floats values = loadAt(band, i);
        energy += values * values;
        peaks = _mm_max_ps(peaks, magnitudeOf(values));
    }
    const float allowed = float(sumOf(energy) / std::pow(10.0, ratio / 10.0) * (1 + 1e-7));
    const float peak = std::max({peaks[0], peaks[1], peaks[2], peaks[3]});
    // The search tries no step beyond the first one above the peak: for a peak of 5 that is index
    // 11 (5.375), so high starts at 12 and the first trial is 6. Leaving out the last entry here
    // keeps index below StepCount.
    const auto firstAbovePeak =
        std::upper_bound(AudioQuantSteps.begin() + 1, AudioQuantSteps.end() - 1, peak);

    // Noise does not grow steadily with the step, so the search keeps the best of all the steps that it
    // tries.
    u32 best = 0;
    float bestNoise = 0;
    u32 low = 0;
    u32 high = u32(firstAbovePeak - AudioQuantSteps.begin()) + 1;
    for (u32 index = high / 2, tried = StepCount; index != tried; index = (low + high) / 2) {
        tried = index;
        const float noise = noiseOf(band, AudioQuantSteps[index]);
        (noise <= allowed ? low : high) = index;
        // After a success the search only moves to coarser steps, so equal noise favours the
        // coarser one.
        if (noise <= allowed && noise >= bestNoise) {
            best = index;
            bestNoise = noise;
        }
    }
    return best;
}

void AceQuantize(std::span<const float> band, u32 stepIndex, const float* audible, float tolerance,
                 i16* out) {
    const float inverseStep = 1 / AudioQuantSteps[stepIndex];
    for (u32 i = 0; i < band.size(); i += 4) {
        const Floats values = loadAt(band, i);
        const auto inaudible = loadAt({audible, band.size()}, i) * tolerance > values * values;
        // Rounding the magnitude and then restoring the sign treats both signs alike: with step 1,
        // -2.6 becomes -3.1 and truncates to -3.
        const Floats multiples = withSignOf(values, multipleOf(magnitudeOf(values), inverseStep));
        const __m128i whole = _mm_cvttps_epi32(inaudible ? all(0) : multiples);
        const __m128i packed = _mm_packs_epi32(whole, whole);
        if (i + 4 <= band.size()) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), packed);
        } else {
            // Only two values are left, so just 32 bits are written; a full store could run past
            // the end of out.
            storeLe(out + i, _mm_cvtsi128_si32(packed));
        }
    }
}

}  // namespace zor::audio
