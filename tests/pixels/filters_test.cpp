/*
 * Compares the frame filters with expected values worked out the plain way, pixel by pixel or from
 * short tables. Random frames go through medianFrame and DitherFrameTo24 and through a slow model
 * of each rule built on sortedNine, and the two pictures must match. The tone tests also depend on
 * a gamma curve kept from one call to the next, so the order of their calls matters.
 */
#include "pixels/filters.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "pixels/dither.h"
#include "pixels/frames.h"

namespace {

using namespace zor;
using namespace test;

bool onBorder(const RandomFrame& frame, u32 x, u32 y) {
    return x == 0 || y == 0 || x == frame.view.width - 1 || y == frame.view.height - 1;
}

std::vector<u32> sortedNine(const RandomFrame& frame, u32 x, u32 y, u32 index) {
    std::vector<u32> values;
    for (u32 i = 0; i < 9; i++) values.push_back(channel(frame.pixel(x - 1 + i % 3, y - 1 + i / 3), index));
    std::ranges::sort(values);
    return values;
}

TEST(Filters, PremultiplyAndItsInverseHoldForEveryValueAndAlpha) {
    Pixels source(65536 + 3), forward(source.size()), backward(source.size());
    // The upper half runs through all 65536 pairs of alpha and top colour channel. The three
    // pixels beyond that leave a remainder for code that takes several at a time.
    for (u32 i = 0; i < source.size(); i++) source[i] = ~(i << 16) ^ (i * 0x0305 & 0xFFFF);
    const FrameView frame = FrameView::packed32(source.data(), u32(source.size()), 1);
    premultiplyFrame(forward.data(), frame);
    unpremultiplyFrame(backward.data(), frame);
    for (u32 i = 0; i < source.size(); i++) {
        const u32 pixel = source[i], a = pixel >> 24;
        // With alpha 128, 100 becomes (12800 + 127) / 255 = 50, and 50 goes back to (12750 + 64) /
        // 128 = 100.
        ASSERT_EQ(forward[i],
                  pixelFrom([&](u32 c) { return c == 3 ? a : (channel(pixel, c) * a + 127) / 255; }));
        // Alpha 0 leaves the colour alone, and a value above its alpha is held at 255.
        ASSERT_EQ(backward[i], pixelFrom([&](u32 c) {
                      const u32 value = channel(pixel, c);
                      return c == 3 || a == 0 ? value : value > a ? 255 : (value * 255 + a / 2) / a;
                  }));
    }
}

TEST(Filters, DeinterlaceKeepsAFieldAndWritesEveryRow) {
    // Mode 1 keeps the even rows and puts means between them: (21 + 255) / 2 = 138. Mode 2 moves
    // each odd row up by one and puts the means below. Modes 9 and 10 first blend a kept row 3 to
    // 1 with the one after it: (3 * 10 + 201) / 4 = 57. Where no kept row follows, the last one is
    // repeated.
    const struct {
        u32 mode;
        Pixels column, expected;
    } cases[] = {
        {1, {10, 200, 21, 100, 255}, {10, 15, 21, 138, 255}},
        {1, {10, 200, 21, 100}, {10, 15, 21, 21}},
        {2, {10, 200, 21, 101}, {200, 150, 101, 101}},
        {2, {10, 200, 21, 101, 255}, {200, 150, 101, 101, 101}},
        {2, {10, 200}, {200, 200}},
        {9, {10, 201, 21, 100, 255}, {57, 48, 40, 147, 255}},
        {10, {10, 200, 23, 101}, {155, 128, 101, 101}},
        {10, {10, 200, 23, 101, 255}, {155, 147, 139, 139, 139}},
    };
    const auto rowsOf = [](const Pixels& column) {
        Pixels pixels;
        for (const u32 value : column)
            pixels.insert(pixels.end(), {value * 0x01010101, value << 8, 0, value, value << 24});
        return pixels;
    };
    for (const auto& [mode, column, expected] : cases) {
        const Pixels source = rowsOf(column);
        Pixels result(source.size(), 0xA5A5A5A5);
        deinterlaceFrame(result.data(), FrameView::packed32(source.data(), 5, u32(column.size())), mode);
        EXPECT_EQ(result, rowsOf(expected)) << "mode " << mode << ", " << column.size() << " rows";
    }
}

u32 toned(u32 pixel, const ToneSettings& settings) {
    u32 result = 0;
    adjustTone(&result, FrameView::packed32(&pixel, 1, 1), settings);
    return result;
}

TEST(Filters, ToneRulesApplyInOrder) {
    // The order is gamma, black, levels, brightness. In the last case 0x80 becomes 64 under gamma
    // 2, passes the black of 63, becomes (64 - 20) * 255 / 215 = 52 under the levels and 26, or
    // 0x1A, at half brightness.
    const struct {
        ToneSettings settings;
        u32 pixel, expected;
    } cases[] = {
        {{.black = 16}, 0xFF0A0C10, 0xFF000000},
        {{.black = 16}, 0x100A110C, 0x000A110C},
        {{.levels = 20}, 0x0714EB3C, 0x0700FF2F},
        {{.levels = 128}, 0x807E7F80, 0x8000FFFF},
        {{.brightness = 150}, 0x64C86401, 0x64FF9601},
        {{.gamma = 2}, 0x80FF8010, 0x80FF4001},
        {{.gamma = -1}, 0x00008010, 0x00FFFFFF},
        {{.gamma = 2, .black = 64}, 0x80808080, 0x80000000},
        {{.gamma = 2, .levels = 20, .brightness = 50}, 0x80FF8010, 0x807F1A00},
        {{.gamma = 2, .black = 63, .levels = 20, .brightness = 50}, 0x80108010, 0x80001A00},
    };
    for (const auto& [settings, pixel, expected] : cases) {
        EXPECT_FALSE(settings.neutral());
        EXPECT_EQ(toned(pixel, settings), expected) << std::hex << pixel;
    }
    EXPECT_TRUE(ToneSettings{.gamma = 1.00005f}.neutral());
}

TEST(Filters, AGammaCloseToTheLastOneKeepsItsCurve) {
    // (64 / 255)^gamma * 255 is 127.7 for 0.5, 126.2 for 0.509 and 125.1 for 0.515.
    EXPECT_EQ(toned(64, {.gamma = 0.5f}), 127u);
    EXPECT_EQ(toned(64, {.gamma = 0.509f}), 127u);
    // 0.515 lies closer to 0.509 than 0.509 does to 0.5, yet it gets a new curve, so the distance
    // counts from the gamma that the kept curve was made with.
    EXPECT_EQ(toned(64, {.gamma = 0.515f}), 125u);
}

// Hosts must not tone frames of two records at once. One that does so anyway, with gammas that take turns
// in the kept curve, still gets each frame toned with its own gamma.
TEST(Filters, ToningFromTwoThreadsGivesEachItsOwnGamma) {
    Pixels greys(256);
    for (u32 value = 0; value < 256; value++) greys[value] = 0xFF000000 | value * 0x010101;
    const auto toned = [&](float gamma) {
        Pixels result(greys.size());
        adjustTone(result.data(), FrameView::packed32(greys.data(), 256, 1), {.gamma = gamma});
        return result;
    };
    const Pixels dark = toned(2.0f), light = toned(0.5f);
    ASSERT_NE(dark, light);
    std::atomic<u32> wrong{0};
    const auto toneOften = [&](float gamma, const Pixels& expected) {
        for (u32 i = 0; i < 2000; i++) wrong += toned(gamma) != expected;
    };
    std::thread other(toneOften, 0.5f, std::cref(light));
    toneOften(2.0f, dark);
    other.join();
    EXPECT_EQ(wrong, 0u);
}

TEST(Filters, MedianIsTheFifthSmallestOfTheNineAndTheGuards) {
    for (const auto& [lowest, spread] : {std::pair(0, 255), {249, 6}, {253, 2}}) {
        forRandomFrames(lowest, spread, [](const RandomFrame& frame) {
            Pixels result = frame.blank();
            medianFrame(result.data(), frame.view);
            EXPECT_EQ(result, frame.map([&](u32 x, u32 y) {
                return onBorder(frame, x, y) ? frame.pixel(x, y) : pixelFrom([&](u32 index) {
                    std::vector<u32> values = sortedNine(frame, x, y, index);
                    // The guards matter only near white: four values of 250 and five of 255 give
                    // 251 instead of the true median 255.
                    values.insert(values.end(), {251, 252, 253, 254, 255});
                    std::ranges::sort(values);
                    return values[4];
                });
            }));
        });
    }
}

u32 ditheredPixel(const RandomFrame& frame, u32 x, u32 y) {
    constexpr u32 Matrix[64] = {0, 11, 3, 14, 1, 12, 3, 15, 8,  4, 11, 7, 8,  5, 11, 7,  //
                                2, 13, 1, 12, 2, 14, 2, 13, 9,  6, 8,  5, 10, 6, 9,  5,  //
                                0, 12, 3, 15, 0, 12, 3, 14, 8,  4, 11, 7, 8,  4, 11, 7,  //
                                2, 14, 1, 13, 2, 14, 1, 13, 10, 6, 9,  5, 10, 6, 9,  5};
    const u32 pixel = frame.pixel(x, y) & 0xFFFFFF;
    if (onBorder(frame, x, y)) return pixel;
    u32 brightest = 0, spread = 0;
    for (u32 index = 0; index < 3; index++) {
        const std::vector<u32> values = sortedNine(frame, x, y, index);
        brightest = std::max(brightest, values.back());
        spread += values.back() - values.front();
    }
    // Dark, flat and busy surroundings are left alone; the spread is a sum over the three
    // channels.
    if (brightest < 32 || spread <= 4 || spread >= 16) return pixel;
    // The row follows a running count of inner pixels and the column follows y backwards: the
    // first inner pixel, x = 1 and y = 1, reads Matrix[8 * 6 + 7] = 13.
    const u32 threshold = Matrix[8 * (7 - ((y - 1) * (frame.view.width - 2) + x) % 8) + (8 - y % 8) % 8];
    return pixelFrom([&](u32 index) {
        const u32 value = channel(pixel, index);
        // 100 is 6 * 16 + 4, so it goes up to 112 under a threshold below 4 and down to 96
        // otherwise. 250 can reach 256, hence the limit.
        return std::min(16 * (value / 16 + (value % 16 > threshold)), 255u);
    });
}

TEST(Dither, TouchesOnlyGentleGradients) {
    for (const auto& [lowest, spread] : {std::pair(100, 2), {91, 6}, {28, 4}, {250, 5}, {0, 255}}) {
        forRandomFrames(lowest, spread, [](const RandomFrame& frame) {
            std::vector<u8> bytes(frame.blank().size() * 3, 0xA5);
            DitherFrameTo24(bytes.data(), frame.view);
            const Pixels result = frame.map([&](u32 x, u32 y) {
                return pixelFrom(
                    [&](u32 i) { return i < 3 ? bytes[(y * frame.view.width + x) * 3 + i] : 0; });
            });
            EXPECT_EQ(result, frame.map([&](u32 x, u32 y) { return ditheredPixel(frame, x, y); }));
        });
    }
}

}  // namespace
