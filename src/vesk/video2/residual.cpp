/*
 * Moves 16-bit samples into byte pixels, saturating at 0 and 255 where plain byte arithmetic would
 * wrap. Residual::addTo works on pairs of blocks side by side: it uses Vesk2AddClamped if either
 * has samples, and addConstants if both are constants and not both 0.
 */
#include "vesk/video2/residual.h"

namespace zor::vesk {

void Vesk2StoreClamped(VeskPlane to, const i16* samples) {
#pragma GCC unroll 4
    for (u32 y = 0; y < BlockSize; y += 2, to.pixels += 2 * to.pitch, samples += 2 * BlockSize) {
        storeTwoRows(to.pixels, to.pitch, Words::load(samples), Words::load(samples + BlockSize));
    }
}

void Vesk2AddClamped(VeskPlane to, const i16* samples) {
#pragma GCC unroll 8
    for (u32 y = 0; y < BlockSize; ++y, to.pixels += to.pitch, samples += ResidualPitch) {
        const __m128i predicted = load16(to.pixels);
        store16(to.pixels, clampToBytes(Words::ofLowBytes(predicted) + Words::load(samples),
                                        Words::ofHighBytes(predicted) + Words::load(samples + BlockSize)));
    }
}

void addConstants(VeskPlane to, i32 left, i32 right) {
    // Splits each signed value into a rise and a fall, at least one of which is 0. A value of -300
    // gives 0 and 255, which takes any pixel to 0, just as clamping the sum would.
    const __m128i up = clampToBytes(Words::all(left), Words::all(right));
    const __m128i down = clampToBytes(Words::zero() - Words::all(left), Words::zero() - Words::all(right));
#pragma GCC unroll 8
    for (u32 y = 0; y < BlockSize; ++y, to.pixels += to.pitch) {
        store16(to.pixels, _mm_subs_epu8(_mm_adds_epu8(load16(to.pixels), up), down));
    }
}

}  // namespace zor::vesk
