// Which source samples make up each destination sample along one axis, and with what weights.
#pragma once

#include "pixels/scaler.h"

namespace zor {

// Consecutive positions along the source's axis. They may lie outside it; see Contributions::reflected.
struct TapRange {
    i32 first;
    u32 count;

    i32 end() const { return first + i32(count); }
};

// A weight, twice over for a vector multiplication.
struct alignas(16) TapWeight {
    double value[2];
};

class Contributions {
public:
    // False when memory runs out.
    bool build(ScaleFilter filter, u32 destSize, u32 sourceSize);

    // Both ends of the range rise with the destination index.
    TapRange taps(u32 index) const { return ranges_[index]; }
    const TapWeight* weights(u32 index) const { return weights_.get() + index * mostTaps_; }
    u32 mostTaps() const { return mostTaps_; }

    // All that the destination indices from first up to end draw on.
    TapRange span(u32 first, u32 end) const {
        return {taps(first).first, u32(taps(end - 1).end() - taps(first).first)};
    }

    // The source index that stands for a position: the source is mirrored about its first and last samples.
    u32 reflected(i32 position) const {
        if (position < 0) return u32(-position) % sourceSize_;
        if (u32(position) < sourceSize_) return position;
        return sourceSize_ - 1 - (position - sourceSize_ + 1) % sourceSize_;
    }

private:
    u32 sourceSize_ = 0;
    u32 mostTaps_ = 0;
    Owned<TapRange[]> ranges_;
    Owned<TapWeight[]> weights_;
};

}  // namespace zor
