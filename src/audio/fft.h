// The complex FFT and the roots of unity that it shares with the real transforms.
#pragma once

#include "os/types.h"

namespace zor::audio {

// Entry k, below order/2, is e^(-2 pi i k / order).
struct Roots {
    const float* re;
    const float* im;
};

// order is a power of two from 8 up to 8192.
Roots rootsOfUnity(u32 order);

// Replaces m points z[k] by the sums of z[k] e^(-2 pi i k t / m). points holds the m real parts and then the
// m imaginary parts; scratch is as large. Both lie on multiples of 16 bytes, and m is a power of two from 8
// up.
void AudioFft(u32 m, float* points, float* scratch);

}  // namespace zor::audio
