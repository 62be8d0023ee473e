// What the encoder and the decoder of transform-coded sound agree on.
//
// A frame holds one block per channel (DCT coding) or one block of interleaved channels (FFT coding). A block
// is two leading coefficients as small floats, a quantiser step for each critical band, and the other
// coefficients as integers in runs of equal bit width. Frames overlap by a sixteenth.
#pragma once

#include <array>

#include "os/types.h"

namespace zor::audio {

enum class Coding { Fft, Dct };

constexpr u32 MaxFrameSamples = 4096;  // of both channels together; also the longest transform
constexpr u32 OverlapShare = 16;
constexpr u32 MaxBands = 25;
constexpr u32 StepCount = 96;

constexpr u32 DctPrefixBits = 2;
constexpr u32 LeadingCoefficients = 2;
constexpr u32 ExponentBits = 5;
constexpr u32 MantissaBits = 23;
constexpr u32 StepIndexBits = 8;
constexpr u32 RunCodeBits = 4;
constexpr u32 WidthBits = 4;
constexpr u32 GroupSize = 8;  // coefficients

extern const std::array<u32, MaxBands> AudioBandEdges;  // in Hz
extern const std::array<u8, 16> AudioRunLengths;        // in groups
extern const std::array<float, StepCount> AudioQuantSteps;

// All that follows from a track's rate, channel count (1 or 2) and coding.
struct FrameLayout {
    FrameLayout() = default;
    FrameLayout(u32 rate, u32 channels, Coding kind);

    Coding coding = Coding::Fft;
    u32 length = 0;  // of a block and its transform
    u32 blocks = 0;
    u32 nyquist = 0;  // of a block, in Hz
    u32 bands = 0;
    std::array<u32, MaxBands + 1> bandStarts{};  // coefficient indices, from 0 up to length

    u32 frameSamples() const { return length * blocks; }
    u32 overlapSamples() const { return frameSamples() / OverlapShare; }

    // As 16-bit samples. Each frame advances the sound by all but its overlap.
    u32 frameBytes() const { return frameSamples() * 2; }
    u32 overlapBytes() const { return overlapSamples() * 2; }
    u32 advanceBytes() const { return frameBytes() - overlapBytes(); }
};

}  // namespace zor::audio
