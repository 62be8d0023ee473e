// The encoder's model of the ear: what is too quiet to hear, and how much noise a sound hides.
#pragma once

#include "audio/format.h"

namespace zor::audio {

using BandValues = std::array<float, MaxBands>;

// The bands up to about 900 Hz are coded with more care.
constexpr u32 LowBands = 8;

// The threshold of hearing in dB; infinite at 0.
float hearingThreshold(float kilohertz);

// Of four neighbouring bins, the last two frames' values, the later first.
struct alignas(16) BinHistory {
    float magnitude[2][4];
    float phase[2][4];
};

// How far, in dB, each band's signal must stay above its noise. Tones, which the two frames before predict,
// hide less than noise does.
//
// spectrum is the packed spectrum of a tapered block and is destroyed, as is scratch, which is as long.
// history has one entry for every eight values and takes in this frame.
BandValues AcePsychoModel(const FrameLayout& layout, float* spectrum, float* scratch, BinHistory* history,
                          float thresholdOffset, float quality);

}  // namespace zor::audio
