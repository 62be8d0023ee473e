// Brings transformed samples into the frame.
#pragma once

#include "vesk/video2/lanes.h"
#include "vesk/video2/records.h"

namespace zor::vesk {

// Writes 8 x 8 samples of pitch 8, each clamped to 0 to 255.
void Vesk2StoreClamped(VeskPlane to, const i16* samples);

constexpr size_t ResidualPitch = MacroblockSize;

// Adds 16 x 8 samples of ResidualPitch to the pixels, with the same clamp.
void Vesk2AddClamped(VeskPlane to, const i16* samples);

// The same for two blocks of one value each.
void addConstants(VeskPlane to, i32 left, i32 right);

// What one plane of a macroblock adds to its prediction. Most blocks are constant, and stay a single number
// until something needs their samples.
template <u32 Side>
class Residual {
public:
    void setConstant(u32 block, i32 value) { constants_[block] = value; }

    // For a transform to fill.
    i16* newSamples(u32 block) {
        withSamples_ |= 1u << block;
        return origin(block);
    }

    // Gives a block that is still a constant its samples.
    void fillIn(u32 block) {
        if (withSamples_ >> block & 1) return;
        i16* const rows = newSamples(block);
        const Words constant = Words::all(constants_[block]);
#pragma GCC unroll 8
        for (u32 y = 0; y < BlockSize; ++y) constant.store(rows + y * ResidualPitch);
    }

    i16* samples(u32 block) {
        fillIn(block);
        return origin(block);
    }

    void addTo(const MacroblockPixels& pixels) {
        for (u32 left = 0; left < Side * Side; left += 2) {
            const VeskPlane to = pixels.block<Side>(blockColumn(left), blockRow(left));
            if (withSamples_ >> left & 3) {
                fillIn(left + 1);
                Vesk2AddClamped(to, samples(left));
            } else if (constants_[left] | constants_[left + 1]) {
                addConstants(to, constants_[left], constants_[left + 1]);
            }
        }
    }

private:
    i16* origin(u32 block) {
        return samples_ + (blockRow(block) * ResidualPitch + blockColumn(block)) * BlockSize;
    }

    alignas(16) i16 samples_[Side * BlockSize * ResidualPitch];
    i32 constants_[Side * Side];
    u32 withSamples_ = 0;
};

}  // namespace zor::vesk
