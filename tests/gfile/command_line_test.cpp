/*
 * Tests how GFileCommandLine turns switches into settings. Most cases build a PictureSettings from
 * a line of switches and compare its fields, with the cases chosen around defaults, limits and
 * roundings. The last one calls the parser directly, to show that it cuts a switch out of the line
 * only when the caller asks for its value.
 */
#include <gtest/gtest.h>

#include "support/pictures.h"

using Settings = test::PictureSettings;

namespace {

TEST(GFileSwitches, FlagsComeFromTheDigitsOfZAndTheFieldMode) {
    // With no switch the flags are 0x40000, and /Z20000 clears even that.
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 0x40000},       {"/Z3102", 0x74102}, {"/Z20000", 0},     {"/Z31000", 0x180},
        {"/Z2207", 0x58107}, {"/Z9000", 0x70100}, {"/Z300", 0x48004}, {"/Z9", 0x40001},
        {"/;1", 0x40800},    {"/;10", 0x43000},   {"/;3", 0x40000}};
    for (const auto& [switches, flags] : cases) EXPECT_EQ(Settings(switches).flags, flags) << switches;
}

TEST(GFileSwitches, ANegativeRateIsTheTimeOfAFrame) {
    // Down to -1500 the time is in milliseconds, and beyond that in hundredths of one: -1500 is
    // 1000 / 1500 = 2/3, but -1501 is 100000 / 1501. No value gives 0/0, which differs from a
    // given 0, 0/1.
    const std::tuple<std::string, uint32_t, uint32_t> cases[] = {
        {"", 0, 0},       {"-40", 25, 1},          {"-4000", 25, 1},     {"-1500", 2, 3},
        {"-12.5", 80, 1}, {"-1501", 100000, 1501}, {"29.97", 2997, 100}, {"0", 0, 1}};
    for (const auto& [value, numerator, denominator] : cases) {
        const Settings played("/F" + value);
        const Settings out("/A" + value);
        EXPECT_EQ(std::tuple(played.playRateNum, played.playRateDen, played.outRateNum),
                  std::tuple(numerator, denominator, 0u))
            << value;
        EXPECT_EQ(std::tuple(out.outRateNum, out.outRateDen), std::tuple(numerator, denominator)) << value;
    }
}

TEST(GFileSwitches, ATimeOfAFrameTooFineFor32BitsKeepsItsRate) {
    // Exactly, the first would be 10000000000 / 150100001, whose numerator does not fit, so a
    // close fraction is enough.
    const std::pair<std::string, double> cases[] = {{"-1501.00001", 100000 / 1501.00001},
                                                    {"-1.5000001", 1000 / 1.5000001}};
    for (const auto& [value, rate] : cases) {
        const Settings s("/A" + value);
        ASSERT_NE(s.outRateDen, 0u) << value;
        EXPECT_NEAR(double(s.outRateNum) / s.outRateDen, rate, rate * 1e-6) << value;
    }
}

TEST(GFileSwitches, ANegativeSizeIsAFactor) {
    // A factor is stored as -1000 less its thousandths, so -0.5 gives -1500 and -2 gives -3000.
    // The value -1 stays as it is, and the lowest one is held at INT32_MIN.
    const std::pair<std::string, int32_t> cases[] = {
        {"", 0},         {"320", 320},  {"320.9", 320},     {"-1", -1},
        {"-0.5", -1500}, {"-2", -3000}, {"-0.0005", -1001}, {"-2147483648", INT32_MIN}};
    for (const auto& [value, spec] : cases) EXPECT_EQ(Settings("/(" + value).widthSpec, spec) << value;
}

// Without /I the colors are centered: (256 - 16) / 2 = 120. A start too high for the count moves
// back to the last that fits, 256 - 200 = 56. Counts out of range fall back to 256 colors and
// 65536 frames.
TEST(GFileSwitches, PaletteSettingsAreHeldToTheirRanges) {
    const std::tuple<const char*, uint32_t, uint32_t, uint32_t> cases[] = {
        {"", 0, 256, 65536},
        {"/Q16 /U7", 120, 16, 7},
        {"/Q200 /I100 /U0", 56, 200, 65536},
        {"/Q0 /I9 /U-1", 0, 256, 65536},
        {"/Q257 /U65537", 0, 256, 65536},
        {"/Q6 /I-1", 250, 6, 65536}};
    for (const auto& [switches, first, count, frames] : cases) {
        const Settings s(switches);
        EXPECT_EQ(std::tuple(s.firstColor, s.colorCount, s.framesPerPalette),
                  std::tuple(first, count, frames))
            << switches;
    }
    const Settings s("/$64 /D257 /T2 /&\"my colours.bmp\"");
    EXPECT_EQ(std::tuple(s.alternateColors, s.staticColors, s.ditherMode), std::tuple(64u, 1, 2));
    EXPECT_STREQ(s.paletteFile, "my colours.bmp");
}

TEST(GFileSwitches, GammaIsTheReciprocal) {
    EXPECT_FLOAT_EQ(Settings("/]2.2").gamma, 1 / 2.2f);
    // Zero has no reciprocal and gives the neutral 1.
    EXPECT_EQ(Settings("/]0").gamma, 1);
    EXPECT_EQ(Settings().gamma, 1);
}

TEST(GFileSwitches, EachSwitchIsCutOutInTurn) {
    // The frame range comes first, the palette file last: its text has lost the start by then.
    const Settings s("/&\"a /S5\" /Z1");
    EXPECT_EQ(std::tuple(s.startFrame, s.flags), std::tuple(5, 0x40001u));
    EXPECT_STREQ(s.paletteFile, "a ");
}

TEST(GFileSwitches, WhatIsNotAskedForStaysInTheLine) {
    char line[] = "in/Z1/;1/F5/A6/~1/]2/(3/X4/Q16/I9/U2/D1/&p out";
    uint32_t playNum = 7;
    uint32_t first = 7;
    int32_t x = 0;
    // Only /X and /I are cut. The rate's numerator is asked for without its denominator, so /F5
    // stays and playNum keeps its 7. The first color is 0 and not 9, since without /Q the count is
    // 256.
    GFileCommandLine(line, {}, &playNum, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, &x, {}, {}, {}, {}, {},
                     {}, &first, {}, {}, {}, {}, {});
    EXPECT_STREQ(line, "in/Z1/;1/F5/A6/~1/]2/(3/Q16/U2/D1/&p out");
    EXPECT_EQ(std::tuple(playNum, x, first), std::tuple(7u, 4, 0u));
}

}  // namespace
