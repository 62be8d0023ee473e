/*
 * Checks which palette GFileBestPalette works out for a run of frames and what PictureInput then
 * delivers with it. The fixture writes six one-colour stills and a raw movie with two palettes
 * into a scratch directory, so the colours of each frame are known beforehand. Some tests call
 * analyse() on one input again and again, because the analysis goes on where the previous call
 * stopped; others pull frames and look at the palette in the record. Quantised colours are
 * compared through sixBits(), colours taken over from a source without it.
 */
#include <set>

#include "gfile/sources.h"
#include "zorutil/flic.h"

using namespace test;

namespace {

// Colours that the quantiser's six bits a channel hold exactly.
constexpr uint32_t Colors[] = {0xFF0400, 0x04FF00, 0x0004FF, 0xFFFF04, 0x04FFFF, 0xFF04FF};

// Drops the two low bits of each channel and whatever lies above bit 23, so 0xFF0400 becomes
// 0xFC0400. Expected and actual values must both pass through it, or 0xFF and 0xFC would not
// match.
uint32_t sixBits(uint32_t pixel) {
    return pixel & 0xFCFCFC;
}

Numbers sixBits(Numbers pixels) {
    for (uint32_t& pixel : pixels) pixel = sixBits(pixel);
    return pixels;
}

uint32_t entry(const RgbPalette& palette, uint32_t index) {
    return PictureInput::pixelOf(palette.colors[index]);
}

// The range's colours other than black.
std::set<uint32_t> colorsIn(const RgbPalette& palette, uint32_t first = 0, uint32_t end = 256) {
    std::set<uint32_t> colors;
    for (uint32_t i = first; i < end; i++) colors.insert(sixBits(entry(palette, i)));
    // Entries that nothing has filled are black, so black tells nothing. The mask comes first,
    // which means that 0x020202 is dropped as well.
    colors.erase(0);
    return colors;
}

// Frames count from 0 here, as in Colors, while the switches and the progress messages count from
// 1.
std::set<uint32_t> colorsOfFrames(std::initializer_list<int> frames) {
    std::set<uint32_t> colors;
    for (const int frame : frames) colors.insert(sixBits(Colors[frame]));
    return colors;
}

class GFilePalettes : public InScratchDirectory {
protected:
    static constexpr const char* Film = "c?.tga*0-5";  // a frame of each colour

    GFilePalettes() {
        for (int i = 0; i < 6; i++) writeTga("c" + std::to_string(i) + ".tga", 2, Pixels(4, Colors[i]));
        // The 6 counts pictures only; the two palettes come on top. Index 16 is 0x400010 in the
        // first four frames and 0x004010 in the fifth.
        RawMovie movie(6, 2, 2);
        movie.palette(0x400000).frame(16).frame(32).frame(48).frame(64);
        movie.palette(0x004000).frame(16).frame(32).write("a.raw");
    }

    // The result is the number of frames the palette serves, GFileAllFrames if it serves the rest
    // of the movie, or 0 after a cancel. The palette is cleared first, so that nothing from an
    // earlier call can pass for a result. The null pointer says that there is no previous picture.
    uint32_t analyse(const PictureInput& input) {
        palette = {};
        return GFileBestPalette(input.record(), &palette, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 1, 0);
    }

    // Collects the results up to and including GFileAllFrames and leaves the last stretch's
    // palette in the member for the caller to inspect. The limit of ten keeps a series that never
    // ends from hanging the test.
    Numbers stretches(const char* name, const char* switches) {
        const PictureInput input(name, switches);
        Numbers counts{analyse(input)};
        while (counts.back() != GFileAllFrames && counts.size() < 10) counts.push_back(analyse(input));
        return counts;
    }

    RgbPalette palette{};
    MessageLog log;
};

TEST_F(GFilePalettes, TheModeChoosesTheStretches) {
    // Six frames give six calls, the last of which answers 65536 instead of 1.
    EXPECT_EQ(stretches("a.raw", "/Z1"), (Numbers{1, 1, 1, 1, 1, 65536}));
    EXPECT_EQ(entry(palette, 200), 0x004000u + 200) << "taken over";
    EXPECT_EQ(stretches("a.raw", "/Z1 /U4"), (Numbers{4, 65536}));
    // The new source palette at the fifth frame cuts the second stretch short: three frames, then
    // one, then the remaining two, whose colours are the ones left in the palette.
    EXPECT_EQ(stretches("a.raw", "/Z3 /D2 /U3"), (Numbers{3, 1, 65536}));
    EXPECT_EQ(colorsIn(palette), (std::set<uint32_t>{0x004010, 0x004020}));
    // These modes give one palette for the whole movie, so the colours of both source palettes
    // must be in it.
    for (const char* switches : {"/Z2 /D2", "/Z4 /D2", "/Z5 /D2", "/Z6 /D2", "/Z7 /D2"}) {
        EXPECT_EQ(stretches("a.raw", switches), Numbers{65536}) << switches;
        EXPECT_EQ(colorsIn(palette).size(), 6u) << switches;
    }
}

TEST_F(GFilePalettes, ATakenOverPaletteGetsTheStaticColoursOnlyWhenAlwaysAsked) {
    // The values are those of entries 1, 9, 246 and 255. Without /D1 they are the source's own
    // base + index, for example 0x400000 + 246 = 0x4000F6.
    const std::pair<const char*, Numbers> cases[] = {
        {"/Z1", {0x400001, 0x400009, 0x4000F6, 0x4000FF}},
        {"/Z1 /D0", {0x400001, 0x400009, 0x4000F6, 0x4000FF}},
        {"/Z1 /D1", {0x800000, 0xA6CAF0, 0xFFFBF0, 0xFFFFFF}},
    };
    for (const auto& [switches, expected] : cases) {
        const PictureInput input("a.raw", switches);
        EXPECT_EQ(analyse(input), 1u) << switches;
        EXPECT_EQ((Numbers{entry(palette, 1), entry(palette, 9), entry(palette, 246), entry(palette, 255)}),
                  expected)
            << switches;
        // An entry between the two static ends stays the source's in each case.
        EXPECT_EQ(entry(palette, 100), 0x400000u + 100) << switches;
    }
}

TEST_F(GFilePalettes, ANewColourGoesWhereThePreviousFrameShowsNothing) {
    // Two rows of two indices, three bytes apart; the third byte of a row is not part of the frame.
    const uint8_t previous[] = {0, 1, 2, 3, 3, 2};
    const PictureInput input("c0.tga", "/Z1 /D2 /Q4 /I0");
    palette = {};
    EXPECT_EQ(GFileBestPalette(input.record(), &palette, previous, 2, 2, 3, 0, 0, 0, 0, 0, 0, 0, 100, 1, 0),
              GFileAllFrames);
    EXPECT_EQ((Numbers{entry(palette, 0), entry(palette, 1), sixBits(entry(palette, 2)), entry(palette, 3)}),
              (Numbers{0, 0, sixBits(Colors[0]), 0}));
}

TEST_F(GFilePalettes, EachPaletteServesItsFrames) {
    // /S2 starts at Colors[1], and /U2 then gives the stretches 1-2, 3-4 and 5. /I7 and /Q2
    // confine the new colours to entries 7 and 8, the range that colorsIn() looks at.
    PictureInput input(Film, "/Z1 /D2 /U2 /Q2 /I7 /S2");
    const std::set<uint32_t> expected[] = {colorsOfFrames({1, 2}), colorsOfFrames({3, 4})};
    for (int frame = 1; frame < 6; frame++) {
        EXPECT_EQ(sixBits(input.next().at(0)), sixBits(Colors[frame]));
        if (frame < 5) {
            // Frames 1 and 2 map to the first set, 3 and 4 to the second. Frame 5 is a stretch of
            // its own and has no set here.
            EXPECT_EQ(colorsIn(input->palette, 7, 9), expected[(frame - 1) / 2]);
        }
        // The palette source is gone once the last stretch has its palette, which is at frame 5.
        EXPECT_EQ(input->paletteSource == nullptr, frame == 5);
    }
    EXPECT_EQ(input->paletteChanged, 1u);
}

TEST_F(GFilePalettes, AnEightBitSourceIsTakenOverUnchanged) {
    const std::string name = vectorPath("convert-cartoon.flc");
    ZorFlic* const flic = ZorFlicOpen(name.c_str());
    ASSERT_NE(flic, nullptr);
    // The decoder's buffer is sized by its own pitch and rows, which need not equal the width and
    // height of the picture.
    std::vector<uint8_t> frame(size_t{flic->pitch} * flic->rows);
    PictureInput input(name, "/Z1");
    ASSERT_EQ(input->outFrameCount, flic->frames);
    for (uint32_t n = 0; n < flic->frames; n++) {
        ZorFlicGetNext(flic, frame.data());
        ASSERT_TRUE(input.get());
        EXPECT_EQ(std::memcmp(&input->palette, &flic->palette, sizeof(RgbPalette)), 0) << "frame " << n;
        // Rows are compared one by one over the width only, because the two buffers have pitches
        // of their own.
        for (uint32_t y = 0; y < flic->height; y++) {
            ASSERT_EQ(
                std::memcmp(input->outBuffer + y * input->outPitch, &frame[y * flic->pitch], flic->width), 0)
                << "frame " << n << " row " << y;
        }
    }
    ZorFlicClose(flic);
}

TEST_F(GFilePalettes, EntriesOutsideTheRangeFollowTheSource) {
    // The range is entries 100 to 103, just enough for the four colours of the first source
    // palette. Its neighbours 99 and 104 must hold the second source palette's values to the last
    // bit, since they are not quantised.
    PictureInput input("a.raw", "/Z3 /D2 /Q4 /I100");
    EXPECT_EQ(sixBits(numbersOf(input)),
              (Numbers{0x400010, 0x400020, 0x400030, 0x400040, 0x004010, 0x004020}));
    EXPECT_EQ(entry(input->palette, 99), 0x004000u + 99);
    EXPECT_EQ(entry(input->palette, 104), 0x004000u + 104);
}

TEST_F(GFilePalettes, StaticColoursFollowTheirMode) {
    // The flag tells whether entries 1, 9, 246 and 255 hold the static colours. They do so even
    // where the range asked for covers some of them: /Q20 /I0 includes 1 and 9, and /Q4 /I252
    // includes 255.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {Film, "/Z1 /U2", true}, {Film, "/Z1 /U2 /D1 /Q20 /I0", true}, {Film, "/Z1 /U2 /D2", false},
        {"a.raw", "/Z1", false}, {"a.raw", "/Z1 /D1", true},           {Film, "/Z1 /Q4 /I252", true}};
    for (const auto& [name, switches, expected] : cases) {
        PictureInput input(name, switches);
        // Goes through to the end because a later palette could lose the static colours again.
        while (!input->endReached) {
            ASSERT_TRUE(input.get());
            const Numbers some{entry(input->palette, 1), entry(input->palette, 9), entry(input->palette, 246),
                               entry(input->palette, 255)};
            EXPECT_EQ(some == (Numbers{0x800000, 0xA6CAF0, 0xFFFBF0, 0xFFFFFF}), expected) << switches;
        }
    }
}

TEST_F(GFilePalettes, AlternatingPalettesLeaveTheOtherEndAlone) {
    // With one frame a palette and two entries, even frames use entry 10 and odd ones entry 11.
    // The other entry keeps the colour of the frame before, so at frame 2 entry 10 has Colors[2]
    // and entry 11 still has Colors[1].
    PictureInput input("c?.tga*0-3", "/Z1 /D2 /U1 /Q2 /I10 /$1");
    for (uint32_t frame = 0; frame < 4; frame++) {
        ASSERT_TRUE(input.get());
        EXPECT_EQ(input->outBuffer[0], 10 + frame % 2);
        EXPECT_EQ(sixBits(entry(input->palette, 10 + frame % 2)), sixBits(Colors[frame]));
        EXPECT_EQ(sixBits(entry(input->palette, 11 - frame % 2)), frame ? sixBits(Colors[frame - 1]) : 0);
    }
}

TEST_F(GFilePalettes, APaletteFileChoosesTheColours) {
    PictureInput filtered("c0.tga", "/Z1 /D2 /Q2 /[50 /&c?.tga*3-4");
    ASSERT_TRUE(filtered.get());
    // The file's colours are filtered like the picture's: /[50 halves 0xFFFF04 to about 0x7F7F02,
    // which the mask turns into 0x7C7C00.
    EXPECT_EQ(colorsIn(filtered->palette), (std::set<uint32_t>{0x7C7C00, 0x007C7C}));

    PictureInput whole("c0.tga", "/Z1 /Q2 /U1 /[50 /&c?.tga*0-5");
    // A palette taken whole ignores both the limit of two colours and the filter, so the six
    // colours arrive unhalved.
    whole->paletteWhole = 1;
    ASSERT_TRUE(whole.get());
    EXPECT_EQ(colorsIn(whole->palette), colorsOfFrames({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(whole->paletteFromFile, 1u);

    // The failure reaches the caller through get(), and the log has the reason first and then what
    // the file was wanted for.
    EXPECT_FALSE(PictureInput("c0.tga", "/Z1 /&absent.tga", log.callback).get());
    EXPECT_EQ(log.atLevel(MessageError),
              (Messages{{2, "Error opening: absent.tga"}, {2, "Error opening palette graphics file."}}));
}

TEST_F(GFilePalettes, TheAnalysisReportsItsProgress) {
    // The analysis runs inside the first get(), so its messages follow that of the frame. The
    // numbers are those of the movie, not of the section chosen by /S2 and /E3.
    ASSERT_TRUE(PictureInput("a.raw", "/Z2 /D2 /Q2 /S2 /E3", log.callback).get());
    EXPECT_EQ(log.all, (Messages{{0, "Processing frame 2 of 3..."},
                                 {1, "Analyzing colors in frame 2 of 3..."},
                                 {0, "Analyzing colors in frame 3 of 3..."},
                                 {1, "Reducing the number of colors (1%)..."},
                                 {1, "Minimizing palette changes..."}}));
}

TEST_F(GFilePalettes, ACancelledAnalysisIsTheLast) {
    // Frame 4 lies in the second stretch. Cancelling there still delivers the six frames, with the
    // palette of the first stretch kept to the end.
    log.cancels = [](const Message& message) { return message.text.find("in frame 4") != std::string::npos; };
    PictureInput input(Film, "/Z1 /D2 /U2", log.callback);
    EXPECT_EQ(input.rest().size(), 6u);
    EXPECT_EQ(colorsIn(input->palette), colorsOfFrames({0, 1}));

    // Cancelling at the first progress message leaves no result at all: 0 frames, an empty palette
    // and no histogram.
    log.cancels = [](const Message& message) { return message.level == MessageFirstProgress; };
    const PictureInput own(Film, "/Z1", log.callback);
    EXPECT_EQ(analyse(own), 0u);
    EXPECT_TRUE(colorsIn(palette).empty());
    EXPECT_EQ(own->histogram, nullptr);
}

TEST_F(GFilePalettes, BordersCountAsBlackAndNeverWrapItsCounter) {
    RawMovie movie(16, 1, 1);
    movie.palette(0xFCFCFC);
    for (int frame = 0; frame < 16; frame++) movie.frame(0);
    movie.write("white.raw");
    // Each frame has 2^28 blank pixels beside its white one, which makes 2^32 in all.
    analyse(PictureInput("white.raw", "/Z2 /D2 /Q1 /I0 /W15790321 /H17"));
    EXPECT_EQ(entry(palette, 0), 0u);
    // One blank beside each white pixel gives the mean of 0 and 0xFC, which is 0x7E.
    analyse(PictureInput("white.raw", "/Z2 /D2 /Q1 /I0 /W2"));
    EXPECT_EQ(entry(palette, 0), 0x7E7E7Eu);
}

TEST_F(GFilePalettes, OnlyLongTrueColourSourcesAreDitheredUnasked) {
    writeText("ramps.lst", "ramp.bmp /L10");
    copyVector("convert-ramp.bmp", "ramp.bmp");
    const auto first = [](const std::string& switches) {
        return PictureInput("ramps.lst", "/Z1 /U1 /[99 " + switches).next();
    };
    // Shows first that the two settings differ on this picture; otherwise the equalities below
    // would prove nothing.
    EXPECT_NE(first("/T1"), first("/T2"));
    EXPECT_EQ(first(""), first("/T1"));
    // Ending at frame 9 of the ten is enough to make the source count as short, so it is no longer
    // dithered.
    EXPECT_EQ(first("/E9"), first("/T2"));
}

}  // namespace
