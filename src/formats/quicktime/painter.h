#pragma once

#include "formats/quicktime/movie.h"
#include "pixels/scaler.h"
#include "zorutil/image.h"

namespace zor::qt {

// Draws the samples of a video track, in any order, at the size at which the track is shown.
class Painter {
public:
    Painter() = default;
    Painter(const Painter&) = delete;
    ~Painter();

    // The track has a description and samples. False when memory runs out.
    bool prepare(const Movie& movie, const Track& track, u32 width, u32 height);

    // Leaves frame, whose rows have no padding, as it is when it shows that sample already, and
    // when memory runs out, which gives false.
    bool paint(u32 sample, u32* frame);

    // For the times at which the track shows nothing.
    void paintBlank(u32* frame);

private:
    static constexpr u32 NoSample = ~0u;

    bool decodeUpTo(u32 sample);
    bool decode(u32 sample);

    const Movie* movie_ = nullptr;
    const Track* track_ = nullptr;
    size_t framePixels_ = 0;
    VicImage picture_{};  // at the coded size
    Owned<Scaler> scaler_;
    Table<u8> data_;
    u32 decoded_ = NoSample;
    u32 painted_ = NoSample;
};

}  // namespace zor::qt
