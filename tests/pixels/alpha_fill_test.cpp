/*
 * Checks how GFileFillAlpha gives hidden pixels the colours of visible ones nearby while each
 * pixel's alpha stays. The first test covers fills within a tile, the later ones the flood that
 * carries edge colours into tiles without a visible pixel. A ThreadedRunner lists the jobs in
 * order, which shows whether the flood ran at all.
 */
#include "pixels/alpha_fill.h"

#include "pixels/frames.h"
#include "support/files.h"

namespace {

using namespace zor;
using namespace test;
using Names = std::vector<std::string>;

Pixels filled(Pixels pixels, u32 width) {
    EXPECT_TRUE(GFileFillAlpha(u32(pixels.size()) / width, pixels.data(), width));
    return pixels;
}

TEST(AlphaFill, WorksInsideATile) {
    // Blue 0x10, 0, 0, 0x21 shows the order of work: the first gap takes 0x10, and the second then
    // lies between 0x10 and 0x21 and takes their mean, 0x18.
    const struct {
        const char* what;
        u32 width;
        Pixels before, after;
    } cases[] = {
        {"a channel that looks the same takes the more opaque value, all along the row",
         3,
         {0x10646464, 0x40656565, 0xFF636A63},
         {0x10636563, 0x40636563, 0xFF636A63}},
        {"and along the column",
         1,
         {0x10646464, 0x40656565, 0xFF636A63},
         {0x10636563, 0x40636563, 0xFF636A63}},
        {"between two more opaque pixels the later one wins, and the work ends",
         3,
         {0xFF000063, 0x40000064, 0xFF000065},
         {0xFF000063, 0x40000065, 0xFF000065}},
        {"a gap between two colours is filled before the open end",
         4,
         {0xFF0A0000, 0x00FFFFFF, 0x01000015, 0x00FFFFFF},
         {0xFF0A0000, 0x0005000A, 0x01000015, 0x00000015}},
        {"a filled pixel counts at once",
         4,
         {0xFF000010, 0, 0, 0xFF000021},
         {0xFF000010, 0x10, 0x18, 0xFF000021}},
        {"nothing visible, nothing changed", 2, {0x123456, 0x654321}, {0x123456, 0x654321}},
    };
    for (const auto& [what, width, before, after] : cases) EXPECT_EQ(filled(before, width), after) << what;
}

// 3 x 3 tiles, the last ones cut short. The top left one is opaque, with a ramp of blue across and of green
// down.
Pixels cornerPicture() {
    // The tiles are 16 wide and high, so 40 x 35 leaves 8 columns and 3 rows for the last.
    Pixels pixels(40 * 35, 0xABCDEF);
    for (u32 i = 0; i < 256; i++) pixels[i / 16 * 40 + i % 16] = 0xFF000000 | i / 16 * 10 << 8 | i % 16 * 10;
    return pixels;
}

TEST(AlphaFill, FloodsEdgeColoursIntoTransparentTiles) {
    const ThreadedRunner runner(1);
    // A tile beside the ramp takes the mean of the edge it touches: to the right, blue is 15 * 10
    // = 150 and green averages 75. The diagonal takes the mean of both, 225 / 2 = 112.
    const u32 right = 75 << 8 | 150, below = 150 << 8 | 75, both = 112 << 8 | 112;
    Pixels expected = cornerPicture();
    for (u32 i = 0; i < expected.size(); i++) {
        const u32 x = i % 40, y = i / 40;
        if (x >= 16 || y >= 16) expected[i] = y < 16 ? right : x < 16 ? below : both;
    }
    EXPECT_TRUE(filled(cornerPicture(), 40) == expected);
    EXPECT_EQ(runner.jobNames, (Names{"Fill in alpha", "Flood alpha", "Flood alpha", "Fill flooded alpha"}));
}

TEST(AlphaFill, FloodsBackwardsTooAndNotWithoutNeed) {
    const ThreadedRunner runner(1);
    Pixels line(64, 0xABCDEF), expected(64);
    for (u32 i = 16; i < 32; i++) line[i] = 0xFF000000 | i;
    line[63] = 0xFF000000;  // black is a colour too
    // Pixels 32 to 47 lie between 31 and the black at 63 and get 31 / 2 = 15.
    for (u32 i = 0; i < 64; i++) expected[i] = line[i] >> 24 ? line[i] : i < 16 ? 16 : i < 48 ? 15 : 0;
    EXPECT_EQ(filled(line, 64), expected);
    EXPECT_EQ(filled(line, 1), expected);

    runner.jobNames.clear();
    const Pixels opaque(40 * 35, 0xFF123456);
    EXPECT_EQ(filled(opaque, 40), opaque);
    EXPECT_EQ(runner.jobNames, Names{"Fill in alpha"});
}

TEST(AlphaFill, KeepsAlphaAndGivesTheSamePixelsOnManyThreads) {
    NEEDS_THREADS_OR_WINDOWS();
    std::mt19937 random(1);
    Pixels pixels(301 * 203);
    for (u32 i = 0; i < pixels.size(); i++) {
        const bool visible = (i % 301 / 24 + i / 301 / 40) % 4 == 0 && random() % 3;
        pixels[i] = random() & (visible ? 0x0F3F3F3F : 0xFFFFFF);
    }
    const Pixels alone = filled(pixels, 301);
    // Visible channels stay below 0x40, so a set bit under 0xC0 would be a hidden colour left
    // over.
    for (u32 i = 0; i < pixels.size(); i++) ASSERT_EQ(alone[i] & 0xFFC0C0C0, pixels[i] & 0xFF000000) << i;
    const ThreadedRunner runner(24);
    EXPECT_TRUE(filled(pixels, 301) == alone);
}

}  // namespace
