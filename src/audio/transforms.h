// The transforms of the sound coding, all unnormalised and all built on one complex FFT.
//
// Each replaces n values and destroys n floats of scratch. n is a power of two from 16 up to 4096, for the
// DCTs up to 2048, and both arrays lie on multiples of 16 bytes.
//
// A packed spectrum is R(0), R(n/2), and then R(k), I(k) for k from 1 to n/2 - 1, where
//     R(k) = sum of x[j] cos(2 pi j k / n)      I(k) = sum of x[j] sin(2 pi j k / n)
#pragma once

#include "os/types.h"

namespace zor::audio {

// Samples to their packed spectrum.
void AceRealFft(u32 n, float* values, float* scratch);

// A packed spectrum to n/2 times its samples.
void AudioInverseRealFft(u32 n, float* values, float* scratch);

// X[k] = sum of x[j] cos(pi k (2j + 1) / 2n).
void AceDct(u32 n, float* values, float* scratch);

// x[j] = sum of X[k] cos(pi k (2j + 1) / 2n).
void AudioInverseDct(u32 n, float* values, float* scratch);

}  // namespace zor::audio
