/*
 * Fails the allocations of each pixel operation in turn. An operation must succeed exactly when no
 * allocation failed, and on failure it must leave the caller's pixels or palette as they were.
 */
#include <vector>

#include "pixels/alpha_fill.h"
#include "pixels/quantize.h"
#include "pixels/scaler.h"
#include "posix/sweep.h"

namespace {

using namespace zor;
using posix::faults;

TEST(PixelsWithoutMemory, EachOperationSaysSoAndChangesNothing) {
    posix::failEachInTurn(faults.allocation, [] {
        const bool created = ScaleCreate(ScaleFilter::Cubic, 40, 30, 20, 50) != nullptr;
        EXPECT_NE(created, faults.allocation.fired);
    });
    posix::failEachInTurn(faults.allocation, [] {
        u32 pixels[40] = {0xFF123456};
        const bool filled = GFileFillAlpha(1, pixels, 40);
        EXPECT_NE(filled, faults.allocation.fired);
        EXPECT_EQ(pixels[1] | pixels[39], filled ? 0x123456u : 0);
    });
    posix::failEachInTurn(faults.allocation, [] {
        std::vector<u32> histogram(ColorKeyCount), usage(256);
        histogram[5] = 1;
        RgbPalette palette{};
        const bool done =
            Quantize(histogram.data(), nullptr, palette, 0, 256, 0, 0, usage.data()).has_value();
        EXPECT_NE(done, faults.allocation.fired);
        // The one colour in use, key 5, comes back as a blue of 20; a failure leaves the zero.
        EXPECT_EQ(palette.colors[0].b, done ? 20 : 0);
    });
}

}  // namespace
