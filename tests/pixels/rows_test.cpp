/*
 * Checks the row conversions and the palette functions against values worked out pixel by pixel.
 * RandomFrame supplies pictures with varying depth, row order and first column, and its index and
 * pixel readers give the expected result, which is compared with the output for the whole frame.
 * The palette tests add hand-made tables for the cases that random data would seldom hit, such as
 * equal distances and entries just outside a range.
 */
#include "pixels/rows.h"

#include <algorithm>

#include "pixels/frames.h"
#include "pixels/palette.h"

namespace {

using namespace zor;
using namespace test;
using Bytes = std::vector<u8>;

// Six bits each of red, green and blue, with red on top; alpha is dropped. 0xFC8000 has the levels
// 63, 32 and 0 and so the key 0x3F800.
u32 keyOf(u32 pixel) {
    return channel(pixel, 2) / 4 << 12 | channel(pixel, 1) / 4 << 6 | channel(pixel, 0) / 4;
}

TEST(PixelRows, EveryDepthConvertsTo32BitsAndOnTo24) {
    forRandomFrames(0, 255, [](const RandomFrame& frame) {
        Pixels result = frame.blank();
        u8* dest = reinterpret_cast<u8*>(result.data());
        // The pass that keeps alpha comes last, and its pixels are the input of the 24-bit
        // conversion below.
        for (const bool keepAlpha : {false, true}) {
            convertTo32(dest, frame.view.width * 4, frame.view, keepAlpha);
            EXPECT_EQ(result, frame.map([&](u32 x, u32 y) {
                return frame.pixel(x, y) & (keepAlpha ? ~0u : 0xFFFFFF);
            }));
        }
        Bytes packed(result.size() * 3), expected;
        for (const u32 pixel : result)
            expected.insert(expected.end(), {u8(pixel), u8(pixel >> 8), u8(pixel >> 16)});
        // The rows were written without gaps, so the whole frame can pass as one long row.
        rows32To24(packed.data(), dest, u32(result.size()));
        EXPECT_EQ(packed, expected);
        if (frame.view.depth != 8) return;
        // Only the first row is cleared and made again from the indices. The other rows must stay
        // as they were, so comparing everything also catches a write past the row's end.
        std::fill_n(packed.begin(), frame.view.width * 3, 0);
        rows8To24(packed.data(), frame.view.at(0, 0), frame.view.width, frame.palette);
        EXPECT_EQ(packed, expected);
    });
}

TEST(PixelRows, IndicesAreCopiedRemappedAndCounted) {
    u8 remap[256];
    // 7 is odd, so the 256 results all differ and a mixed-up index cannot go unnoticed; 36 gives
    // 255 and 37 wraps to 6.
    for (u32 i = 0; i < 256; i++) remap[i] = u8(i * 7 + 3);
    forRandomFrames(0, 255, [&](const RandomFrame& frame) {
        if (frame.view.depth > 8) return;
        Bytes result(frame.blank().size());
        const Pixels indices = frame.map([&](u32 x, u32 y) { return frame.index(x, y); });
        convertIndices(result.data(), frame.view.width, frame.view, nullptr);
        EXPECT_EQ(Pixels(result.begin(), result.end()), indices);

        u32 usage[256] = {};
        // Has to come before the remapped conversion, which overwrites the plain indices in
        // result.
        countIndices(usage, {result.data(), i32(frame.view.width), frame.view.width, frame.view.height, 8});
        for (u32 i = 0; i < 256; i++) EXPECT_EQ(usage[i], u32(std::ranges::count(indices, i)));

        convertIndices(result.data(), frame.view.width, frame.view, remap);
        EXPECT_EQ(Pixels(result.begin(), result.end()),
                  frame.map([&](u32 x, u32 y) { return remap[frame.index(x, y)]; }));
    });
}

TEST(Palette, ColorTablesGoBothWaysAndReportAChange) {
    // An entry is blue, green, red and a fourth byte that is ignored when read, here 99, and
    // written back as 0.
    const Bytes table = {1, 2, 3, 99, 4, 5, 6, 99};
    RgbPalette palette{};
    EXPECT_FALSE(GFileCopyPalette(0, palette, table.data()));
    EXPECT_TRUE(GFileCopyPalette(1, palette, table.data()));
    EXPECT_TRUE(GFileCopyPalette(2, palette, table.data()));
    EXPECT_FALSE(GFileCopyPalette(2, palette, table.data()));
    EXPECT_EQ(std::tuple(palette.colors[1].r, palette.colors[1].g, palette.colors[1].b), std::tuple(6, 5, 4));
    Bytes back(8, 0xA5);
    writeColorTable(2, palette, back.data());
    EXPECT_EQ(back, (Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST(Palette, RemapPrefersTheNearestColourThenTheNearestIndex) {
    RgbPalette palette{}, source{};
    for (const u32 i : {20, 30, 50}) palette.colors[i] = {200, 0, 0};
    palette.colors[5] = palette.colors[60] = {201, 0, 0};  // outside the range
    palette.colors[45] = {0, 90, 0};
    for (const u32 i : {0, 24, 25, 255}) source.colors[i] = {201, 0, 0};
    source.colors[12] = {0, 46, 0};
    source.colors[13] = {0, 45, 0};
    u8 remap[256];
    GFileBuildRemap(remap, palette, source, 10, 50);
    // The range is 10 to 59. Index 24 is 4 from entry 20 and 6 from 30, so it takes 20; 25 is 5
    // from both and takes the higher. {0, 46, 0} is 44 from {0, 90, 0} but 46 from black, so 12
    // goes to 45. {0, 45, 0} is equally far from both, and 13 stays on its own black entry.
    const std::pair<u32, u32> cases[] = {{0, 20},  {24, 20}, {25, 30}, {255, 50},
                                         {12, 45}, {13, 13}, {1, 10},  {99, 59}};
    for (const auto& [from, to] : cases) EXPECT_EQ(remap[from], to) << from;

    // With an empty range there is nothing to choose from, and the whole table becomes 0.
    GFileBuildRemap(remap, palette, source, 256, 0);
    EXPECT_EQ(std::ranges::count(remap, 0), 256);
}

TEST(Palette, TrueColourTakesTheFirstNearestEntryOfTheRange) {
    std::mt19937 random(1);
    for (const auto& [first, count] : {std::pair(0u, 256u), {10, 236}, {251, 5}, {7, 1}}) {
        for (const u32 spread : {255, 20}) {  // the narrow one is full of ties
            const RandomFrame frame(random, 515, 2, spread == 20 ? 24 : 16, 0, spread);
            Bytes result(frame.blank().size());
            // Made anew for each conversion, because a cached answer holds only for one palette
            // and one range.
            std::vector<u16> cache(ColorKeyCount);
            convertToIndices(result.data(), 515, frame.view, cache.data(), frame.palette, first, count);
            const RgbColor* entries = frame.palette.colors;
            const Pixels expected =
                frame.map([&, from = entries + first, to = entries + first + count](u32 x, u32 y) {
                    const u32 pixel = frame.pixel(x, y);
                    // channel is unsigned, so a negative difference wraps, but its square comes
                    // out right: 3 - 5 becomes 2^32 - 2, whose square is 4 modulo 2^32.
                    const auto square = [&](u32 i, int value) {
                        return (value / 4 - channel(pixel, i) / 4) * (value / 4 - channel(pixel, i) / 4);
                    };
                    const auto score = [&](RgbColor c) {
                        return square(2, c.r) + square(1, c.g) + square(0, c.b);
                    };
                    // min_element returns the first of equal entries, which is the rule that the
                    // conversion must follow for ties.
                    const u32 index = u32(std::ranges::min_element(from, to, {}, score) - entries);
                    // The added 0x100 tells a stored index 0 from the zeros that the cache starts
                    // with.
                    EXPECT_EQ(cache[keyOf(pixel)], 0x100 + index);
                    return index;
                });
            EXPECT_EQ(Pixels(result.begin(), result.end()), expected);
        }
    }
}

TEST(Palette, HistogramCountsEveryDepth) {
    // Neither table is cleared between frames, so countColors must add to the counts it finds.
    std::vector<u32> histogram(ColorKeyCount), expected(ColorKeyCount);
    forRandomFrames(0, 255, [&](const RandomFrame& frame) {
        countColors(histogram.data(), frame.view);
        // map serves only to visit the pixels; the counting is in the increment, and its result is
        // dropped.
        frame.map([&](u32 x, u32 y) { return expected[keyOf(frame.pixel(x, y))]++; });
    });
    EXPECT_TRUE(histogram == expected);
}

}  // namespace
