/*
 * Checks how numbered file patterns and list files become one run of frames. The fixture fills a
 * scratch directory with small movies and stills whose frames carry distinct numbers, so a list of
 * numbers shows which file and which frame was delivered. Most tests write the.lst, open it with
 * some switches and compare those numbers; others compare pixels, sizes or the messages in the
 * log. Opening a list already logs messages, so a test that looks at reading alone clears the log
 * after the input is made.
 */
#include "gfile/sources.h"

using namespace test;

namespace {

class GFileLists : public InScratchDirectory {
protected:
    GFileLists() {
        writeCounting("a.raw", 5);
        writeCounting("b.raw", 3, 100);
        for (const uint32_t n : {0, 1, 2, 3}) writeTga("n0" + std::to_string(n) + ".tga", 1, {200 + n});
        for (const uint32_t n : {99, 100}) writeTga("n" + std::to_string(n) + ".tga", 1, {200 + n});
    }

    // Leaves the.lst in the directory, and several tests open that same file again afterwards. The
    // next call overwrites it.
    static Numbers listed(const char* text, const PictureSettings& settings = {}) {
        writeText("the.lst", text);
        return numbersOf("the.lst", settings);
    }

    MessageLog log;
};

TEST_F(GFileLists, PatternsCountEitherWay) {
    // A range whose first number is the larger counts down, so 2-0 gives 202, 201, 200. A number
    // left out of a range is 0, which makes "*-" the single still n00.tga, but a pattern without
    // any range starts at 1. Number 100 outgrows the two question marks and simply makes the name
    // longer. The switches work on the finished sequence: /S2 on 0-2 leaves out n00.tga.
    const std::pair<const char*, Numbers> cases[] = {{"n??.tga*1-3", {201, 202, 203}},
                                                     {"n??.tga*2-0", {202, 201, 200}},
                                                     {"n??.tga*99-100", {299, 300}},
                                                     {"n??.tga*0-0", {200}},
                                                     {"n??.tga*-3", {200, 201, 202, 203}},
                                                     {"n??.tga* -3", {200, 201, 202, 203}},
                                                     {"n??.tga*-", {200}},
                                                     {"n??.tga /E2", {201, 202}},
                                                     {"n??.tga*0-2 /S2 /E9", {201, 202}},
                                                     {"n??.tga*2-3 /L2", {202, 203, 202, 203}}};
    for (const auto& [pattern, frames] : cases) {
        EXPECT_EQ(numbersOf(pattern), frames) << pattern;
        // The same text as the one line of a list must give the same frames as the pattern opened
        // directly.
        EXPECT_EQ(listed(pattern), frames) << pattern;
    }
}

TEST_F(GFileLists, LinesRepeatAndListsNest) {
    // The first line gives frames 2 and 3 twice. The blank line and the indented comment line add
    // nothing, and neither does the last line, which has a switch but no file name.
    EXPECT_EQ(listed("a.raw /S2 /E3 /L2\r\n\r\n # b.raw /L3\r\nn??.tga*1-2 /L2\r\n/L4"),
              (Numbers{2, 3, 2, 3, 201, 202, 201, 202}));
    writeText("inner.LST", "b.raw\nn01.tga\n");
    // The inner list has the four frames 101, 102, 103 and 201; /S3 keeps the last two and /L2
    // plays them twice.
    EXPECT_EQ(listed("inner.LST /S3 /L2\na.raw /E1"), (Numbers{103, 201, 103, 201, 1}));
}

TEST_F(GFileLists, BillionsOfRoundsAreCountedAndPassedOver) {
    // Both repeated lines make 3 * 300000000 = 900000000 frames, and a.raw adds one. Frame
    // 1800000000 is thus the last 203, and a start at 1799999997 falls on the 203 that ends the
    // round before. Rounds ahead of the start have to be passed over by arithmetic, as reading
    // them would take far too long.
    EXPECT_EQ(listed("b.raw /L300000000\nn??.tga*1-3 /L300000000\na.raw /E1", "/S1799999997 /E2000000000"),
              (Numbers{203, 201, 202, 203, 1}));
    const PictureInput whole("the.lst", "/E2000000000");
    EXPECT_EQ(whole->frameCount, 1800000001u);
    // Widened to 64 bits before multiplying, because the total does not fit a 32-bit size_t.
    const auto sizeOf = [](const char* name) { return uint64_t{readFile(name).size()}; };
    EXPECT_EQ(whole->fileSize, (sizeOf("b.raw") + 3 * sizeOf("n01.tga")) * 300000000 + sizeOf("a.raw"));

    // Five frames times 2000000000 is 10000000000. Cut to 32 bits that would be 1410065408, a
    // believable count, so the list must be refused instead.
    writeText("wraps.lst", "a.raw /L2000000000");
    EXPECT_FALSE(PictureInput("wraps.lst"));
}

TEST_F(GFileLists, TheWholeIsMadeUpFromTheEntries) {
    writeText("the.lst", "n01.tga\nb.raw\n");
    const PictureInput gf("the.lst", "/)7", log.callback);
    ASSERT_TRUE(gf);
    // Opening a list opens its entries too, in order, to learn their sizes and frame counts.
    EXPECT_EQ(log.all, (Messages{{0, "Opening n01.tga..."}, {0, "Opening b.raw..."}}));
    EXPECT_STREQ(gf->typeText, "List");
    // The height of 7 asked for by /)7 is reported as that of the list itself. The four frames are
    // the one still and the three of b.raw.
    EXPECT_EQ((Numbers{gf->kind, gf->srcWidth, gf->srcHeight, gf->frameCount, gf->srcRateNum, gf->hasAlpha}),
              (Numbers{0x100, 4, 7, 4, 15, 0}));
    EXPECT_EQ(gf->fileSize, readFile("n01.tga").size() + readFile("b.raw").size());
}

TEST_F(GFileLists, EachEntryIsAnnouncedWhenItOpens) {
    writeText("the.lst", "n01.tga\nb.raw /E2\n");
    // An entry is opened when its first frame is due, after the progress message, and b.raw serves
    // its two frames from one opening. With /S2 n01.tga is still opened, though none of its frames
    // is delivered.
    const std::pair<const char*, Messages> cases[] = {{"",
                                                       {{0, "Processing frame 1 of 3..."},
                                                        {0, "Opening n01.tga..."},
                                                        {0, "Processing frame 2 of 3..."},
                                                        {0, "Opening b.raw..."},
                                                        {0, "Processing frame 3 of 3..."}}},
                                                      {"/S2",
                                                       {{0, "Processing frame 2 of 3..."},
                                                        {0, "Opening n01.tga..."},
                                                        {0, "Opening b.raw..."},
                                                        {0, "Processing frame 3 of 3..."}}}};
    for (const auto& [switches, messages] : cases) {
        PictureInput input("the.lst", switches, log.callback);
        log.all.clear();
        EXPECT_FALSE(input.rest().empty());
        EXPECT_EQ(log.all, messages) << switches;
    }
}

TEST_F(GFileLists, AStartLeavesOutJustTheFramesBeforeIt) {
    // /A40 and /A15 repeat or drop frames, and a start must still count the frames that come out,
    // not those in the files.
    for (const std::string rate : {"", "/A40", "/A15"}) {
        const Numbers all = listed("a.raw\nn01.tga\na.raw /S-4\nb.raw /L2", rate);
        // Keeps the loop below from passing on an empty or very short run.
        ASSERT_GE(all.size(), 8u);
        for (size_t start = 1; start <= all.size(); start++) {
            EXPECT_EQ(numbersOf("the.lst", rate + " /S" + std::to_string(start)),
                      Numbers(all.begin() + int(start) - 1, all.end()))
                << rate << " from " << start;
        }
    }
}

TEST_F(GFileLists, ItsOwnStagesWorkAtTheEntrysSize) {
    writeTga("small.tga", 2, Pixels(4, 0x80FF8000));
    writeTga("large.tga", 4, Pixels(8, 0xFF000010));
    writeText("the.lst", "small.tga\nlarge.tga");
    // small.tga covers just its own 2 by 2 corner of the 4 by 2 frame and the rest stays 0. /Z2000
    // multiplies the colours by the alpha: at 0x80, red 0xFF becomes 0x80 and green 0x80 becomes
    // 0x40.
    EXPECT_EQ(PictureInput("the.lst", "/Z2000").next(),
              (Pixels{0x80804000, 0x80804000, 0, 0, 0x80804000, 0x80804000, 0, 0}));
    // The window starts at the second column and has one row, so one pixel of small.tga is left,
    // here with its colours as stored.
    EXPECT_EQ(PictureInput("the.lst", "/Z3000 /X1 /H1").next(), (Pixels{0x80FF8000, 0, 0, 0}));

    PictureSettings halving;
    halving.flags = GFileHalveWidth | GFileHalveHeight;
    // Halving turns the 2 by 2 picture into one pixel and the 4 by 2 picture into two, so the
    // smaller one is again filled up with 0.
    EXPECT_EQ(PictureInput("the.lst", halving).rest(), (std::vector<Pixels>{{0xFF8000, 0}, {0x10, 0x10}}));
}

TEST_F(GFileLists, AnEntryNeverShowsInThePaletteOfAnother) {
    writeWave("black.wav", 1);
    EXPECT_EQ(listed("b.raw /E1\nblack.wav"), (Numbers{101, 0}));

    // Two true-colour frames with a borrowed palette between them.
    writeTga("red.tga", 1, {0xFF0000});
    RawMovie(1, 1, 1).palette(0xFF0000 - 77).frame(77).write("red.raw");
    // The shift drops the two lowest bits of blue, so a small rounding there is let through, while
    // red and green must match exactly.
    EXPECT_EQ(listed("red.tga\nred.raw\nred.tga", "/Z1 /D2").back() >> 2, 0xFF0000u >> 2);
}

TEST_F(GFileLists, AFailedOpenIsExplainedOnce) {
    writeText("empty.lst", "# nothing\n\n");
    writeText("broken.lst", "a.raw\nabsent.raw\nb.raw");
    writeText("self.lst", "self.lst\nself.lst");
    writeText("loop1.lst", "loop?.lst*1-1");
    // The message names the innermost file that failed, and the lists around it add none of their
    // own. A pattern with neither a range nor /E runs on from 1 until n04.tga is missing, and that
    // refuses the whole. A list that leads back to itself is refused in the same way, even when it
    // does so through a pattern.
    const std::pair<const char*, const char*> cases[] = {{"empty.lst", "No files in the list file."},
                                                         {"broken.lst", "Error opening: absent.raw"},
                                                         {"n??.tga", "Error opening: n04.tga"},
                                                         {"self.lst", "Error opening: self.lst"},
                                                         {"loop?.lst", "Error opening: loop1.lst"}};
    for (const auto& [name, error] : cases) {
        log.all.clear();
        EXPECT_FALSE(PictureInput(name, {}, log.callback));
        EXPECT_EQ(log.atLevel(MessageError), (Messages{{MessageError, error}}));
    }
}

TEST_F(GFileLists, AnEntryThatHasGoneOrGrownRepeatsTheFrameBefore) {
    for (const char* switches : {"/[50", "/Z1 /D2 /&b.raw"}) {
        // Written anew for both sets of switches, because the round removes one still and enlarges
        // another.
        for (const uint32_t n : {0, 1, 2, 3})
            writeTga("m" + std::to_string(n) + ".tga", 1, {0x40 * n + 0x20});
        const Numbers whole = numbersOf("m?.tga*0-3", switches);
        log.all.clear();
        PictureInput input("m?.tga*0-3", switches, log.callback);
        // The damage is done after the opening has measured the four stills. m1.tga is then
        // missing and m2.tga is 9 by 9 instead of 1 by 1, so both places repeat the frame of
        // m0.tga, and m3.tga comes out as usual.
        std::filesystem::remove("m1.tga");
        writeTga("m2.tga", 9, Pixels(81, 1));
        const Numbers got = numbersOf(input);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got, (Numbers{whole[0], whole[0], whole[0], whole[3]})) << switches;
        EXPECT_EQ(log.atLevel(MessageError).back(), (Message{MessageError, "Error opening: m2.tga"}));
    }
}

}  // namespace
