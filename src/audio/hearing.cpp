/*
 * Estimates how far each band must stay above its quantization noise. AcePsychoModel turns a
 * packed spectrum into power, magnitude and tonality per bin, sums these by band, spreads each
 * band's energy over its neighbours and derives a ratio in dB from the result. Tonality comes from
 * comparing each bin with a prediction from BinHistory, which every call also advances, so a block
 * must pass through once per frame and in order.
 */
#include "audio/hearing.h"

#include <algorithm>
#include <cmath>

#include "audio/four_floats.h"

namespace zor::audio {
namespace {

constexpr float LeastPower = 0.0005f;
constexpr float LeastMagnitude = 2.5f;  // below it a bin counts as noise

// How much of a band's energy masks the bands from three below it to seven above.
constexpr u32 SpreadBelow = 3;
constexpr float AceSpreadWeights[] = {3.8e-6f,    0.0010497f, 0.13477f, 1.0f,    0.07875f, 0.014694f,
                                      0.0052495f, 0.0005273f, 5.07e-5f, 4.8e-6f, 4.0e-7f};

// From near 0 for a bin that strays from the course of its last two frames, to near 1 for one that keeps to
// it.
inline Floats AceTonality(Floats magnitude, Floats phase, BinHistory& history) {
    // Extends the line through the last two values, so 10 followed by 12 predicts 14, then moves
    // the present value into the history.
    const auto predictAndShift = [](float(&past)[2][4], Floats now) {
        const Floats last = _mm_load_ps(past[0]);
        const Floats predicted = 2 * last - _mm_load_ps(past[1]);
        _mm_store_ps(past[1], last);
        _mm_store_ps(past[0], now);
        return predicted;
    };
    const Floats predicted = predictAndShift(history.magnitude, magnitude);
    const Floats phaseError = predictAndShift(history.phase, phase) - phase;
    const Floats magnitudeError = predicted - magnitude;
    const Floats extent = magnitudeOf(predicted) + magnitude;
    const Floats error = _mm_sqrt_ps(phaseError * phaseError + magnitudeError * magnitudeError) / extent;
    // An error outside 0.05 to 0.5 is replaced by 0.5, which bounds the result: 0.5 gives about
    // 0.008 and 0.05 about 0.998.
    const auto isNoise = (extent < LeastMagnitude) | (error > 0.5f) | (error < 0.05f);
    return -0.29f - 0.43f * logarithmOf(isNoise ? all(0.5f) : error);
}

struct Bins {
    float* power;
    float* magnitude;
    float* tonality;
};

// bins.power may be the spectrum itself.
void analyseBins(u32 count, float* spectrum, BinHistory* history, Bins bins) {
    // The packed spectrum keeps two real bins in these places, 0 and the highest, which are not
    // one complex number.
    spectrum[0] = 1;  // bin 0 takes no part
    spectrum[1] = 0;
    for (u32 i = 0; i < count; i += 4) {
        const Floats low = _mm_load_ps(spectrum + 2 * i);
        const Floats high = _mm_load_ps(spectrum + 2 * i + 4);
        const Floats re = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        const Floats im = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
        // The floor keeps every magnitude above 0, so AceTonality never divides by 0. Bins at the
        // floor take phase 0, because angleOf has no answer at the origin.
        const Floats power = _mm_max_ps(re * re + im * im, all(LeastPower));
        const Floats phase = power > LeastPower ? angleOf(re, -im) : all(0);
        const Floats magnitude = _mm_sqrt_ps(power);
        // Writing at i is behind the reading at 2 * i, so the power can replace the spectrum in
        // place.
        _mm_store_ps(bins.power + i, power);
        _mm_store_ps(bins.magnitude + i, magnitude);
        _mm_store_ps(bins.tonality + i, AceTonality(magnitude, phase, history[i / 4]));
    }
}

struct BandEnergy {
    float whole = 0;
    float tonal = 0;
};

BandEnergy sumBins(Bins bins, u32 first, u32 end) {
    float energy = 0;
    float weight = 0;
    float weightedTonality = 0;
    for (u32 i = first; i < end; i++) {
        energy += bins.power[i];
        weight += bins.magnitude[i];
        weightedTonality += bins.magnitude[i] * bins.tonality[i];
    }
    // A band whose mean magnitude is under LeastMagnitude counts as wholly noisy; the test for an
    // empty band also avoids dividing 0 by 0.
    const bool isFaint = first == end || weight < LeastMagnitude * float(end - first);
    return {energy, isFaint ? 0 : energy * (weightedTonality / weight)};
}

}  // namespace

float hearingThreshold(float kilohertz) {
    const double f = kilohertz;
    if (f == 0) return INFINITY;
    // The middle term digs a dip around 3.3 kHz, where the result is about -5 dB; at 1 kHz it is
    // about 3.4 dB.
    return float(3.64 * std::pow(f, -0.8) - 6.5 * std::exp(-0.6 * (f - 3.3) * (f - 3.3)) +
                 0.001 * f * f * f * f);
}

BandValues AcePsychoModel(const FrameLayout& layout, float* spectrum, float* scratch, BinHistory* history,
                          float thresholdOffset, float quality) {
    const Bins bins = {spectrum, scratch, scratch + layout.length / 2};
    analyseBins(layout.length / 2, spectrum, history, bins);

    BandEnergy spread[MaxBands + std::size(AceSpreadWeights)];  // band b at b + SpreadBelow
    for (u32 band = 0; band < layout.bands; band++) {
        const BandEnergy own = sumBins(bins, layout.bandStarts[band] / 2, layout.bandStarts[band + 1] / 2);
        for (u32 i = 0; i < std::size(AceSpreadWeights); i++) {
            // Weight 3 is the band's own. Band 10 thus adds 0.13477 of its energy to band 9 and
            // 0.07875 to band 11.
            spread[band + i].whole += own.whole * AceSpreadWeights[i];
            spread[band + i].tonal += own.tonal * AceSpreadWeights[i];
        }
    }

    BandValues ratios{};
    for (u32 band = 0; band < layout.bands; band++) {
        const BandEnergy masker = spread[band + SpreadBelow];
        const float tonal =
            masker.whole > LeastPower ? std::clamp(masker.tonal / masker.whole, 0.0f, 1.0f) : 0;
        const float offset = band < LowBands ? 2 * thresholdOffset : thresholdOffset;
        // A pure tone asks for band + 15 dB and pure noise for 6. Band 10 with tonal 0.5, offset
        // 12 and quality 3 gets 12.5 + 3 + 12 - 6 = 21.5 dB.
        ratios[band] = std::max(float(band + 15) * tonal + 6 * (1 - tonal) + offset - 2 * quality, 0.0f);
    }
    return ratios;
}

}  // namespace zor::audio
