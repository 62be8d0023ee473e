// The record, the names and the refusals. What the files hold is checked by readback_test.py.
#include <array>
#include <cstring>
#include <set>

#include "ogfile/fixture.h"
#include "zorutil/flic.h"

#ifdef _WIN32
#include <windows.h>

#include "support/user.h"
#endif

namespace {

using namespace test;
using Names = std::set<std::string>;

Names filesIn(const std::string& directory = ".") {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

class OutputFile : public WithOutput {};

// Flags whose low three bits are zero ask for true colour, so 0x108 does and 7 does not. A name
// without an extension becomes a FLIC, the last extension decides, and case is ignored. A TGA made
// from 8-bit input still has a depth of 24.
TEST_F(OutputFile, TheExtensionChoosesKindAndDepth) {
    const struct {
        const char* name;
        uint32_t depthFlags, kind, depth;
    } cases[] = {{"a", 1, 0, 8},       {"a.Flc", 7, 0, 8},  {"a.bmp", 0x108, 1, 24}, {"a.BMP", 2, 1, 8},
                 {"a.jpg", 1, 2, 8},   {"a.tga", 1, 3, 24}, {"a.tif", 0, 4, 24},     {"a.pcx", 1, 5, 8},
                 {"a.b.gif", 1, 6, 8}, {"a.png", 0, 7, 24}};
    for (const auto& c : cases) {
        const Output og = create(c.name, {.depthFlags = c.depthFlags});
        ASSERT_TRUE(og) << c.name;
        EXPECT_EQ(std::tuple(og->kind, og->depth, og->trueColour),
                  std::tuple(c.kind, c.depth, c.depthFlags % 8 == 0))
            << c.name;
        // None of these kinds takes sound: the amount wanted is 0, and sound put in regardless
        // leaves the error flag and the call count at 0.
        EXPECT_EQ(OGFilePutSoundAmount(og.get(), 22050, 16, 2), 0u);
        OGFilePutSound(og.get(), "data", 4);
        EXPECT_EQ(og->error + og->soundCalls, 0u);
    }
    EXPECT_EQ(log.all, Messages{});
}

// Each name is refused twice but logged once, because the refusal under OGFileAskInDialog leaves
// no message.
TEST_F(OutputFile, AnUnsupportedTypeIsReportedUnlessTheDialogAsks) {
    for (const char* name : {"a", "a.flc", "a.gif", "a.pcx", "a.jpeg", "a.tiff"}) {
        log.all.clear();
        EXPECT_FALSE(create(name, {.depthFlags = TrueColour}));
        EXPECT_FALSE(create(name, {.depthFlags = TrueColour, .askFlags = OGFileAskInDialog}));
        EXPECT_EQ(log.all, (Messages{{2, "Unsupported output file type or color depth."}})) << name;
    }
}

TEST_F(OutputFile, ImpossibleSettingsFailBeforeAnyFileIsTouched) {
    // 0x10000 x 0x10000 is 2^32 pixels, which 32-bit arithmetic would wrap to 0, and 0xFFFFFFFF
    // would wrap when rounded up to 4.
    const OutputSettings impossible[] = {{.rateNum = 0},
                                         {.rateDen = 0},
                                         {.width = 0},
                                         {.height = 0},
                                         {.width = 0x10000, .height = 0x10000},
                                         {.width = 0xFFFFFFFF}};
    // A pitch that makes a frame too large, except for a FLIC, which does not read it.
    constexpr OutputSettings TooFarApart{.pitch = 0x80000000};
    const std::pair<std::string, std::string> kinds[] = {{"a.flc", "Error creating the output flic."},
                                                         {"a.avi", "Error creating the output AVI file."},
                                                         {"a.gif", "Out of memory."}};
    for (const auto& [name, text] : kinds) {
        writeText(name, "old");
        log.all.clear();
        for (const OutputSettings& settings : impossible) EXPECT_FALSE(create(name, settings));
        // Each name in the table has five characters, so this one comes to 1024, which is refused.
        EXPECT_FALSE(create(std::string(1019, 'n') + name));
        const bool pitchIsRead = name != "a.flc";
        if (pitchIsRead) {
            EXPECT_FALSE(create(name, TooFarApart));
        }
        EXPECT_EQ(log.all, Messages(std::size(impossible) + 1 + pitchIsRead, {2, text}));
        EXPECT_EQ(readText(name), "old");
    }
    // One frame in 30000 seconds is a period of 3,000,000,000 in the hundredths of a millisecond
    // that the FLIC test below reads back, more than a signed 32-bit number holds.
    EXPECT_FALSE(create("a.flc", {.rateNum = 1, .rateDen = 30000}));

    // Sizes that other outputs take but a FLIC cannot hold, nor our reader open.
    log.all.clear();
    // The limit is 8192 each way, taken after the width is rounded up: 8193 becomes 8196 and 65534
    // becomes 65536, while the 8189 below becomes exactly 8192 and passes.
    for (const auto& [width, height] : {std::pair{8193u, 3u}, {6u, 8193u}, {65534u, 1u}})
        EXPECT_FALSE(create("a.flc", {.width = width, .height = height})) << width << " x " << height;
    EXPECT_EQ(log.all, Messages(3, {2, "Error creating the output flic."}));
    EXPECT_EQ(readText("a.flc"), "old");
    EXPECT_TRUE(create("a.flc", {.width = 8189, .height = 2, .pitch = 8189}));
    EXPECT_TRUE(create("a.flc", {.height = 8192}));
    // The name has 1023 characters here, and the digit that two frames call for brings it to 1024.
    EXPECT_FALSE(create(std::string(1019, 'n') + ".bmp", {.frames = 2}));
}

// The number of digits comes from the count, not from the highest index: 10 frames run from 0 to 9
// but get two digits. Counts of 0 and 1 get none, and 100000 stays at five.
TEST_F(OutputFile, StillsAreNumberedWithTheDigitsOfTheFrameCount) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, ""},      {1, ""},      {2, "0"},       {9, "0"},       {10, "00"},       {99, "00"},
        {100, "000"}, {999, "000"}, {1000, "0000"}, {9999, "0000"}, {10000, "00000"}, {100000, "00000"}};
    for (const auto& [frames, number] : cases) {
        // The %d must come through as plain text, and the number goes before the last extension,
        // whose case is kept: 10 frames give 5%d.bmp00.BmP.
        const std::string expected = std::string("5%d.bmp") + number + ".BmP";
        putRandomFrame(create("5%d.bmp.BmP", {.frames = frames}));
        EXPECT_EQ(filesIn(), Names{expected});
        std::filesystem::remove(expected);
    }
}

TEST_F(OutputFile, ASequenceKeepsItsAccountsAndGoesOnAfterAFailedSave) {
    // A directory stands where the fifth frame's file belongs, so that one save must fail.
    std::filesystem::create_directories("to/s4.bmp");
    Output og = create("to/s.bmp", {.depthFlags = TrueColour, .frames = 9});
    EXPECT_STREQ(og->description, "");
    putRandomFrame(og);
    EXPECT_STREQ(og->description, "s0.bmp");
    // Eleven frames go into a sequence announced as nine. The flag rises at frame 4 and stays up,
    // yet the later frames are saved, and the number outgrows its single digit at s10.bmp.
    for (uint32_t frame = 1; frame < 11; frame++) {
        putRandomFrame(og);
        EXPECT_EQ(og->error, frame >= 4) << frame;
    }
    EXPECT_STREQ(og->firstName, "s0.bmp");
    EXPECT_STREQ(og->description, "s0.bmp to s10.bmp");
    EXPECT_EQ(filesIn("to").size(), 11u);
    // Only the ten saved files count, the directory does not. Each has 54 bytes of headers and
    // three rows of 6 * 3 = 18 bytes padded to 20, so 114 each and 1140 in all.
    EXPECT_EQ(OGFileClose(og.release()), 10u * (54 + 20 * 3));
    EXPECT_EQ(log.all, Messages{});
}

TEST_F(OutputFile, AGifReplacesTheOldFileAndOnlyGrowsAtItsEnd) {
    writeText("a.gif", "old;");
    Output og = create("a.gif", {.frames = 3});
    Bytes before;
    for (uint32_t frame = 0; frame < 3; frame++) {
        putRandomFrame(og, frame);
        const Bytes now = readFile("a.gif");
        EXPECT_EQ(og->bytesWritten, now.size());
        EXPECT_EQ(std::memcmp(now.data(), "GIF89a", 6), 0);
        // A new frame may overwrite just the last byte, the trailer that ends a GIF; the bytes
        // before it must stay as they were. For the first frame there is nothing to compare.
        EXPECT_TRUE(before.empty() || std::equal(before.begin(), before.end() - 1, now.begin()));
        before = now;
    }
    EXPECT_STREQ(og->description, "a.gif to a.gif");
    EXPECT_EQ(og->error, 0u);
    EXPECT_EQ(OGFileClose(og.release()), before.size());
}

// 65536 is one more than a 16-bit width can hold. The output still opens, and the failure shows in
// the flag at the first frame, with no file left behind. A height of 1 keeps the pitch of 8 out of
// the frame's size.
TEST_F(OutputFile, AWidthThatTheFormatCannotHoldSetsTheErrorFlag) {
    for (const char* name : {"a.jpg", "a.tga", "a.pcx", "a.gif"}) {
        const Output og = create(name, {.width = 65536, .height = 1});
        putRandomFrame(og);
        EXPECT_EQ(og->error, 1u) << name;
    }
    EXPECT_EQ(filesIn(), Names{});
}

TEST_F(OutputFile, ANullPaletteIsTheOneBeforeAndAtFirstBlack) {
    const Output og = create("p.pcx", {.frames = 3});
    const RgbPalette palette = randomPalette();
    const RgbPalette black = {};
    for (const RgbPalette* given :
         {static_cast<const RgbPalette*>(nullptr), &palette, static_cast<const RgbPalette*>(nullptr)}) {
        OGFilePut(og.get(), randomFrame(*og).data(), given);
    }
    for (const auto& [name, expected] :
         {std::pair{"p0.pcx", &black}, {"p1.pcx", &palette}, {"p2.pcx", &palette}}) {
        const Bytes file = readFile(name);
        EXPECT_EQ(std::memcmp(&file[file.size() - 768], expected, 768), 0) << name;
    }
}

// Rows of the width rounded up to 4, back to back, with a value in each padding column and a second frame
// that changes a few bytes, padding too.
std::array<Bytes, 2> flicFrames(uint32_t width, uint32_t height) {
    const uint32_t rounded = (width + 3) & ~3u;
    std::array<Bytes, 2> frames = {randomBytes(rounded * height, width)};
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = width; x < rounded; x++) frames[0][y * rounded + x] = uint8_t(0xA0 + y * 4 + x);
    }
    frames[1] = frames[0];
    // At width 6 these are bytes 5, 15 and 19: the last visible pixel of row 0, the padding at the
    // end of row 1 and a pixel of row 2. XOR with a value other than 0 makes sure that each one
    // differs.
    for (const uint32_t at : {5u, 2 * rounded - 1, (height - 1) * rounded + 3}) frames[1][at] ^= 0x5A;
    return frames;
}

// Hosts lay a FLIC's rows out at the rounded width whatever pitch they pass.
TEST_F(OutputFile, AFlicTakesItsRowsAtTheRoundedWidthWhateverThePitch) {
    const std::pair<uint32_t, uint32_t> cases[] = {{322, 0}, {322, 322}, {322, 324},     {6, 6},
                                                   {6, 8},   {8, 13},    {8, 0x80000000}};
    for (const auto& [width, pitch] : cases) {
        SCOPED_TRACE(testing::Message() << width << " of " << pitch);
        constexpr uint32_t Height = 3;
        const uint32_t rounded = (width + 3) & ~3u;
        const std::array<Bytes, 2> frames = flicFrames(width, Height);
        Output og = create("movie", {.frames = 2,
                                     .rateNum = 30000,
                                     .rateDen = 1001,
                                     .width = width,
                                     .height = Height,
                                     .pitch = pitch});
        ASSERT_TRUE(og);
        const RgbPalette palette = randomPalette();
        for (const Bytes& frame : frames) OGFilePut(og.get(), frame.data(), &palette);
        EXPECT_STREQ(og->description, "movie");
        EXPECT_GT(og->bytesWritten, 128u + 768);
        EXPECT_EQ(og->error, 0u);
        const uint64_t size = OGFileClose(og.release());
        EXPECT_EQ(size, readFile("movie.flc").size());

        ZorFlic* flic = ZorFlicOpen("movie.flc");
        ASSERT_TRUE(flic);
        // The reader sees the rounded width. A frame lasts 1001 / 30000 s = 33.366 ms, which is
        // 3336 hundredths of a millisecond with the rest cut off, kept as a negative number.
        ASSERT_EQ(std::tuple(flic->width, flic->height, flic->frames, flic->period),
                  std::tuple(rounded, Height, 2u, -3336));
        Bytes read(rounded * 4, 1);
        for (const Bytes& frame : frames) {
            ZorFlicGetNext(flic, read.data());
            EXPECT_EQ(Bytes(read.begin(), read.begin() + frame.size()), frame);
        }
        EXPECT_EQ(std::memcmp(ZorFlicGetPalette(flic), &palette, sizeof palette), 0);
        ZorFlicClose(flic);
    }
}

#ifdef _WIN32

TEST_F(OutputFile, TheOverwriteQuestionIsAboutTheFileThatWillBeWritten) {
    NEEDS_THREADS_OR_WINDOWS();
    const std::pair<std::string, std::string> cases[] = {
        {"a", "a.flc"}, {"a.avi", "a.avi"}, {"a.png", "a00.png"}, {"a.gif", "a.gif"}};
    for (const auto& [name, file] : cases) {
        writeText(file, "old");
        log.all.clear();
        User user({IDNO, IDNO});
        EXPECT_FALSE(create(name, {.frames = 10, .askFlags = 0}));
        EXPECT_FALSE(create(name, {.frames = 10, .askFlags = OGFileAskInDialog}));
        for (const SeenDialog& seen : user.finish())
            EXPECT_EQ(seen.text, "File " + file + " exists, overwrite?");
        EXPECT_EQ(log.all, Messages(2, {3, "(null)"}));
        EXPECT_EQ(readText(file), "old");
    }
    // The first case above left a.flc in place, so this create has to ask too, and Yes lets it go
    // ahead.
    const User user({IDYES});
    EXPECT_TRUE(create("a", {.askFlags = 0}));
}

TEST_F(OutputFile, JpegQualityComesFromTheSystemProfile) {
    const auto sizeAt = [](const char* level, uint32_t expectedQuality) {
        WriteProfileStringA("Zor Reel Kit", "JPEGLevel", level);
        Output og = create("a.jpg", {.width = 64, .height = 64, .pitch = 64});
        // Removing the entry before the frame is put shows that the level is read at creation, and
        // no call leaves a level behind for the next.
        WriteProfileStringA("Zor Reel Kit", "JPEGLevel", nullptr);
        EXPECT_EQ(og->jpegQuality, expectedQuality);
        putRandomFrame(og);
        return OGFileClose(og.release());
    };
    EXPECT_LT(sizeAt("20", 20) * 3, sizeAt(nullptr, 100));
    EXPECT_EQ(sizeAt("0", 0), sizeAt("1", 1));
}

#endif

}  // namespace
