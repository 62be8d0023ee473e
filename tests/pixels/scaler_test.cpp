/*
 * Checks the scaler against sums in floating point that follow the definition of the filters.
 * tapsOf lists the source pixels and weights behind one result pixel along one axis, and
 * scaledPlainly applies it across the rows and then down the columns, rounding once at the end.
 * Results must match to the bit, so the edge rule, the weights and the rounding here are all part
 * of what the scaler has to keep. Further tests cover rounding of halves, refused sizes and work
 * shared between threads.
 */
#include "pixels/scaler.h"

#include <cmath>

#include "pixels/frames.h"
#include "support/files.h"

namespace {

using namespace zor;
using namespace test;

// The box is open at one end, so of two samples exactly half a step to either side only one
// counts. The two cubic pieces meet at x = 1 with 1/18, and the second reaches 0 at x = 2.
double kernel(ScaleFilter filter, double t) {
    const double x = std::fabs(t);
    if (filter == ScaleFilter::Box) return t > -0.5 && t <= 0.5;
    if (filter == ScaleFilter::Triangle) return x < 1 ? 1 - x : 0;
    if (x < 1) return (21 * x * x * x - 36 * x * x + 16) / 18;
    return x < 2 ? (-7 * x * x * x + 36 * x * x - 60 * x + 32) / 18 : 0;
}

using Taps = std::vector<std::pair<u32, double>>;

Taps tapsOf(ScaleFilter filter, int dest, int source, int i) {
    // With at least two pixels on both sides, the first and last ones map onto each other: from 2
    // to 3 pixels f is 2, and the middle one lies at 1 / 2 = 0.5. A single pixel would make this 0
    // or divide by 0, hence the plain ratio.
    const double f = dest == 1 || source == 1 ? double(dest) / source : double(dest - 1) / (source - 1);
    const double support = filter == ScaleFilter::Cubic ? 2 : filter == ScaleFilter::Triangle ? 1 : 0.5;
    // When shrinking, the filter widens by 1 / f, so that it covers all the source pixels that
    // fall into one result pixel.
    const double w = f < 1 ? support / f : support, c = i / f;
    Taps taps;
    double sum = 0;
    for (int j = int(std::ceil(c - w)); j <= std::floor(c + w); j++) {
        // Positions beyond an edge are mirrored without repeating the edge pixel: with 5 pixels,
        // -2 reads 2 and 6 reads 4 - 2 = 2. The remainder keeps the index inside when the filter
        // is wider than the picture.
        const int index = j < 0 ? -j % source : j >= source ? source - 1 - (j - source + 1) % source : j;
        taps.emplace_back(index, f < 1 ? kernel(filter, (c - j) * f) * f : kernel(filter, c - j));
        sum += taps.back().second;
    }
    // Makes the weights add up to 1, so that an even area keeps its value.
    for (auto& tap : taps) tap.second /= sum;
    return taps;
}

Pixels scaledPlainly(ScaleFilter filter, const RandomFrame& frame, u32 width, u32 height, bool premultiply) {
    Pixels result(width * height);
    for (u32 x = 0; x < width; x++) {
        const Taps across = tapsOf(filter, width, frame.view.width, x);
        std::vector<std::array<double, 4>> column(frame.view.height);
        for (u32 y = 0; y < frame.view.height; y++) {
            for (const auto& [index, weight] : across) {
                const u32 pixel = frame.pixel(index, y);
                for (u32 c = 0; c < 4; c++) {
                    // An alpha of 255 leaves a value unchanged in the next line, which covers the
                    // alpha channel itself and the depths without alpha. With alpha 128, 200
                    // becomes (25600 + 127) / 255 = 100.
                    const u32 alpha = premultiply && frame.view.depth == 32 && c < 3 ? pixel >> 24 : 255;
                    column[y][c] += weight * ((channel(pixel, c) * alpha + 127) / 255);
                }
            }
        }
        for (u32 y = 0; y < height; y++) {
            const Taps down = tapsOf(filter, height, frame.view.height, y);
            result[y * width + x] = pixelFrom([&](u32 c) {
                double value = 0;
                for (const auto& [index, weight] : down) value += weight * column[index][c];
                // The constant is just under a half, so 10.5 gives 10, while 254.5 and above give
                // 255.
                return value <= 0 ? 0 : value >= 254.5 ? 255 : int(value + 0.4999989867210388);
            });
        }
    }
    return result;
}

// The sizes must be ones that ScaleCreate accepts, since its result is used unchecked. The fill
// makes pixels that were never written show up in the comparison.
Pixels scaled(ScaleFilter filter, const FrameView& frame, u32 width, u32 height, bool premultiply = false) {
    Pixels result(width * height, 0xA5A5A5A5);
    ScaleImage(*ScaleCreate(filter, width, height, frame.width, frame.height), result.data(), frame,
               premultiply);
    return result;
}

TEST(Scaler, MatchesThePlainSumsAtAnySizeAndDepth) {
    constexpr std::array<u32, 4> Sizes[] = {
        {1, 1, 7, 5},    {9, 7, 1, 1},     {2, 2, 35, 3},    {40, 30, 40, 30}, {61, 45, 31, 23},
        {17, 9, 50, 21}, {300, 3, 2, 2},   {3, 90, 33, 2},   {5, 1100, 3, 1},  {1, 6, 19, 9},
        {90, 4, 287, 3}, {700, 3, 271, 5}, {4, 40, 2100, 3}, {7, 30, 5, 277},  {3, 500, 4, 70},
    };
    std::mt19937 random(1);
    u32 round = 0;
    for (const auto [sourceWidth, sourceHeight, width, height] : Sizes) {
        for (const ScaleFilter filter : {ScaleFilter::Cubic, ScaleFilter::Triangle, ScaleFilter::Box}) {
            // The other depth steps through 4, 8, 16 and 24. With three filters to four depths,
            // four sizes in a row bring each filter together with each of them.
            for (const u32 depth : {32u, Depths[round++ % 4]}) {
                const RandomFrame frame(random, sourceWidth, sourceHeight, depth);
                const bool premultiply = random() % 2;
                EXPECT_TRUE(scaled(filter, frame.view, width, height, premultiply) ==
                            scaledPlainly(filter, frame, width, height, premultiply))
                    << sourceWidth << " x " << sourceHeight << " at " << depth << " bits, filter "
                    << u32(filter);
            }
        }
    }
}

TEST(Scaler, HalvesRoundDownExceptAtTheTop) {
    // From the top byte down the averages are 253.5, 254.5, 10.5 and 0.5, and only 254.5 goes up.
    const u32 source[] = {0xFDFE0A00, 0xFEFF0B01};
    EXPECT_EQ(scaled(ScaleFilter::Triangle, FrameView::packed32(source, 2, 1), 3, 1),
              (Pixels{source[0], 0xFDFF0A00, source[1]}));
}

TEST(Scaler, RefusesSizesItCannotHold) {
    // The result's size comes first, then the source's: these are too wide a source, too tall a
    // result and too tall a source.
    EXPECT_FALSE(ScaleCreate(ScaleFilter::Cubic, 1, 1, 0x7FFFFFFF, 1));
    EXPECT_FALSE(ScaleCreate(ScaleFilter::Cubic, 1, 0xFFFFFFFF, 1, 1));
    EXPECT_FALSE(ScaleCreate(ScaleFilter::Cubic, 2, 2, 2, 1 << 28));
}

TEST(Scaler, GivesTheSamePixelsOnManyThreads) {
    NEEDS_THREADS_OR_WINDOWS();
    std::mt19937 random(2);
    const RandomFrame frame(random, 500, 300, 24);
    const Pixels alone = scaled(ScaleFilter::Cubic, frame.view, 333, 411);
    for (const u32 threads : {1, 3, 40}) {
        const ThreadedRunner runner(threads);
        EXPECT_TRUE(scaled(ScaleFilter::Cubic, frame.view, 333, 411) == alone) << threads;
        // The constructor clears the names, so this shows that one scaling is a single job, shared
        // by all the threads.
        EXPECT_EQ(runner.jobNames, std::vector<std::string>{"Scaling"});
    }
}

}  // namespace
