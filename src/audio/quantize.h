// From a band's coefficients to the integers that are coded.
#pragma once

#include <span>

#include "os/types.h"

namespace zor::audio {

// The index of the step whose noise comes closest to the band's energy less ratio dB, without exceeding it.
// Here and below a band has an even number of coefficients.
u32 AceChooseQuant(std::span<const float> band, float ratio);

// A coefficient whose square is below its entry of audible times tolerance becomes 0.
void AceQuantize(std::span<const float> band, u32 stepIndex, const float* audible, float tolerance, i16* out);

}  // namespace zor::audio
