/*
 * Checks what a picture input knows once it is open: the kind found for a file, its sizes, window,
 * frame range and rates, its sound tracks, and the layout of the record that holds them. Most
 * tests write a small file to a scratch directory, open it with switches or settings, and compare
 * fields of the record with a table of expected numbers. Frames are read just where the pixels or
 * their order prove the point. Refusals are checked through the log, because a failed opening has
 * to leave an exact set of messages.
 */
#include <cstddef>

#include "gfile/sources.h"

using namespace test;

namespace {

class GFileOpening : public InScratchDirectory {
protected:
    // Compares the whole log, so a refusal that gives a second message, or none, fails as well.
    static void expectRefused(const std::string& name, const PictureSettings& settings = {}) {
        MessageLog log;
        EXPECT_FALSE(PictureInput(name, settings, log.callback)) << name;
        EXPECT_EQ(log.all, (Messages{{MessageError, "Error opening: " + name}}));
    }
};

// Hosts read the fields where a 32-bit build puts them.
TEST_F(GFileOpening, TheRecordKeepsItsLayout) {
    if (sizeof(void*) != 4) GTEST_SKIP() << "the layout is that of the 32-bit library";
// Gives the name of a field and its offset from one word, so the text in a failure message cannot
// name a different field from the one measured.
#define OFFSET(field) #field, offsetof(GFile, field)
    // clang-format off
    const std::tuple<const char*, size_t, size_t> fields[] = {
        {OFFSET(name), 0}, {OFFSET(typeText), 1024}, {OFFSET(trueColour), 2048}, {OFFSET(keepAlpha), 2052},
        {OFFSET(kind), 2056}, {OFFSET(outWidth), 2060}, {OFFSET(outHeight), 2064}, {OFFSET(srcWidth), 2068},
        {OFFSET(srcHeight), 2072}, {OFFSET(hasSound), 2076}, {OFFSET(hasAlpha), 2080}, {OFFSET(subFlags), 2084},
        {OFFSET(outSpeed), 2088}, {OFFSET(outRateNum), 2092}, {OFFSET(outRateDen), 2096},
        {OFFSET(playRateNum), 2100}, {OFFSET(playRateDen), 2104}, {OFFSET(srcRateNum), 2108},
        {OFFSET(srcRateDen), 2112}, {OFFSET(frameCount), 2116}, {OFFSET(framesRead), 2120},
        {OFFSET(outFrameCount), 2124}, {OFFSET(framesDelivered), 2128}, {OFFSET(scaledWidth), 2132},
        {OFFSET(scaledHeight), 2136}, {OFFSET(widthSpec), 2140}, {OFFSET(heightSpec), 2144},
        {OFFSET(preScaler), 2148}, {OFFSET(mainScaler), 2152}, {OFFSET(filterMode), 2156},
        {OFFSET(workBuffers), 2160}, {OFFSET(frameTop), 2168}, {OFFSET(pipeDepth), 2172},
        {OFFSET(frameDepth), 2176}, {OFFSET(srcDepth), 2180}, {OFFSET(outBuffer), 2184}, {OFFSET(outPitch), 2188},
        {OFFSET(frameBytes), 2192}, {OFFSET(paletteChanged), 2196}, {OFFSET(fileSize), 2200},
        {OFFSET(fileFrameCount), 2208}, {OFFSET(palette), 2212}, {OFFSET(endReached), 2980}, {OFFSET(visX), 2984},
        {OFFSET(visY), 2988}, {OFFSET(posX), 2992}, {OFFSET(posY), 2996}, {OFFSET(visWidth), 3000},
        {OFFSET(visHeight), 3004}, {OFFSET(padRight), 3008}, {OFFSET(padBottom), 3012}, {OFFSET(padLeft), 3016},
        {OFFSET(padTop), 3020}, {OFFSET(srcPalette), 3024}, {OFFSET(remapTable), 3792},
        {OFFSET(colorCache), 3796}, {OFFSET(histPending), 3800}, {OFFSET(flic), 3804},
        {OFFSET(frameBuffer), 3808}, {OFFSET(glint), 3812}, {OFFSET(framesToNextPalette), 3816},
        {OFFSET(callback), 3820}, {OFFSET(firstFrame), 3824}, {OFFSET(trackAudioWords), 3828},
        {OFFSET(paletteSource), 4852}, {OFFSET(rawFile), 4856}, {OFFSET(frameRow), 4860},
        {OFFSET(framePitch), 4864}, {OFFSET(quantFirst), 4868}, {OFFSET(quantCount), 4872},
        {OFFSET(paletteMode), 4876}, {OFFSET(ditherMode), 4880}, {OFFSET(framesPerPalette), 4884},
        {OFFSET(staticColors), 4888}, {OFFSET(paletteFile), 4892}, {OFFSET(title), 5916},
        {OFFSET(paletteWhole), 5948}, {OFFSET(histogram), 5952}, {OFFSET(started), 5956},
        {OFFSET(listFile), 5960}, {OFFSET(listEntry), 5964}, {OFFSET(seqPattern), 5968}, {OFFSET(seqNext), 6992},
        {OFFSET(seqLimit), 6996}, {OFFSET(seqReverse), 7000}, {OFFSET(imagePalette), 7004},
        {OFFSET(aviStream), 7008}, {OFFSET(aviStart), 7012}, {OFFSET(aviAudioBytes), 7016},
        {OFFSET(aviFrame), 7020}, {OFFSET(aviGetFrame), 7024}, {OFFSET(imageLoader), 7028},
        {OFFSET(imageAlphaLoader), 7032}, {OFFSET(image), 7036}, {OFFSET(alphaImage), 7040},
        {OFFSET(alphaCombined), 7044}, {OFFSET(qtFile), 7048}, {OFFSET(dsFile), 7052},
        {OFFSET(deinterlace), 7056}, {OFFSET(paletteFromFile), 7060}, {OFFSET(alternateColors), 7064},
        {OFFSET(alternateHalf), 7068}, {OFFSET(firstColor), 7072}, {OFFSET(colorCount), 7076},
        {OFFSET(embeddedHandle), 7080}, {OFFSET(embeddedOffset), 7084}, {OFFSET(vesk), 7088},
        {OFFSET(veskBuffer), 7092}, {OFFSET(trackIds), 7096}, {OFFSET(rla), 8120}, {OFFSET(rlaBuffer), 8124},
        {OFFSET(listRepeat), 8128}, {OFFSET(listLine), 8132}, {OFFSET(listLineStart), 9156},
        {OFFSET(listLineEnd), 9160}, {OFFSET(argPlayRateNum), 9164}, {OFFSET(argPlayRateDen), 9168},
        {OFFSET(argOutRateNum), 9172}, {OFFSET(argOutRateDen), 9176}, {OFFSET(premultiply), 9180},
        {OFFSET(fillAlpha), 9184}, {OFFSET(imageDesc), 9188}, {OFFSET(alphaDesc), 9244}};
    // clang-format on
#undef OFFSET
    // An inserted or resized field moves those after it, so the first failure points at the
    // change. The palette, for example, takes the 768 bytes from 2212 up to endReached at 2980.
    for (const auto& [field, offset, expected] : fields) EXPECT_EQ(offset, expected) << field;
    // Checked apart, since a field added at the end would move none of the offsets above.
    EXPECT_EQ(sizeof(GFile), 9304u);
}

TEST_F(GFileOpening, TellsEachKindByItsContent) {
    writeEveryKind();
    // The rows hold what the content alone must tell. The .wav has no picture, so it is given one
    // of 4 by 4 pixels and counts as a movie with sound.
    const struct {
        const char* file;
        uint32_t kind;
        const char* typeText;
        Numbers facts;  // width, height, depth, frames, alpha, sound
    } cases[] = {{"a.flc", 0x80, "Flic", {61, 45, 8, 12, 0, 0}},
                 {"c.vsk", 0x83, "Vesk 1", {48, 64, 32, 5, 0, 0}},
                 {"d.vsk", 0x83, "Vesk 2.3d", {90, 112, 32, 7, 1, 0}},
                 {"e.raw", 0x82, "", {50, 38, 8, 14, 0, 0}},
                 {"f.tga", 7, "TGA still image", {75, 54, 24, 1, 1, 0}},
                 {"h.rla", 0x84, "RLA still image", {6, 1, 32, 1, 1, 0}},
                 {"i.wav", 0x200, "Sound-only", {4, 4, 8, 4, 0, 1}}};
    for (const auto& [file, kind, typeText, facts] : cases) {
        SCOPED_TRACE(file);
        // Every file goes under the same name, whose extension says nothing of its kind.
        writeFile("misnamed.dat", readFile(file));
        const PictureInput gf("misnamed.dat");
        ASSERT_TRUE(gf);
        EXPECT_EQ(gf->kind, kind);
        EXPECT_STREQ(gf->typeText, typeText);
        EXPECT_EQ(
            (Numbers{gf->srcWidth, gf->srcHeight, gf->srcDepth, gf->frameCount, gf->hasAlpha, gf->hasSound}),
            facts);
        EXPECT_EQ(gf->fileSize, readFile(file).size());
    }
    // With /Z1000 the alpha comes out in the top byte, here 0x44 above the colour 0x112233.
    EXPECT_EQ(PictureInput("h.rla", "/Z1000").next().at(1), 0x44112233u);
    // The picture made up for a sound file is black, 4 * 4 = 16 pixels of 0.
    EXPECT_EQ(PictureInput("i.wav").next(), Pixels(16));
}

TEST_F(GFileOpening, NamesEachRevisionOfAVeskMovie) {
    // The files share one extension, so the revision has to come from the content. Both files of
    // the first version give the same text, while the second version is told apart down to its
    // revision.
    const std::pair<const char*, const char*> cases[] = {
        {"vesk2-flt-both-paths.vsk", "Vesk 2"}, {"vesk2-flt-half-row.vsk", "Vesk 2.2"},
        {"vesk2-flt-clamps.vsk", "Vesk 2.3"},   {"vesk2-flt-alpha.vsk", "Vesk 2.3d"},
        {"vesk2-flt-extremes.vsk", "Vesk 2.5"}, {"vesk1-mixed-f.vsk", "Vesk 1"},
        {"vesk1-mixed-i.vsk", "Vesk 1"}};
    for (const auto& [file, typeText] : cases) {
        const PictureInput gf(vectorPath(file));
        ASSERT_TRUE(gf) << file;
        EXPECT_STREQ(gf->typeText, typeText) << file;
    }
}

TEST_F(GFileOpening, DeliversEveryStillFormatWithItsAlpha) {
    const std::tuple<std::string, uint32_t, const char*, bool> cases[] = {
        {"4-bit.bmp", 3, "BMP still image", false},      {"pillow-P16.gif", 4, "GIF still image", false},
        {"pillow-RGB.pcx", 9, "PCX still image", false}, {"pillow-RGBA.png", 8, "PNG still image", true},
#ifdef _WIN32
        {"pillow-LA.tif", 5, "TIF still image", true},
#endif
    };
    for (const auto& [file, kind, typeText, hasAlpha] : cases) {
        SCOPED_TRACE(file);
        // Beside the still lies a .pixels file with the expected result, four bytes for a pixel.
        const Bytes bytes = readFile(mediaPath("stills/" + file + ".pixels"));
        PictureInput gf(mediaPath("stills/" + file), "/Z1000");
        ASSERT_TRUE(gf);
        EXPECT_EQ((Numbers{gf->kind, gf->hasAlpha, gf->srcRateNum}), (Numbers{kind, hasAlpha, 15}));
        EXPECT_STREQ(gf->typeText, typeText);
        Pixels expected(size_t{gf->outWidth} * gf->outHeight);
        // Must hold before the copy, which would otherwise read past the end of a .pixels file
        // that is too short.
        ASSERT_GE(bytes.size(), 4 * expected.size());
        std::memcpy(expected.data(), bytes.data(), 4 * expected.size());
        // A still without alpha is delivered with a top byte of 0, so that byte is cleared in the
        // expected pixels too.
        for (uint32_t& pixel : expected) pixel &= hasAlpha ? ~0u : 0xFFFFFF;
        EXPECT_EQ(gf.next(), expected);
    }
}

TEST_F(GFileOpening, SomePicturesAreNoStills) {
    // 8192 pixels is the greatest width taken as a still, and 8193 is the first beyond it.
    writeTga("widest.tga", 8192, Pixels(8192));
    writeTga("too-wide.tga", 8193, Pixels(8193));
    EXPECT_TRUE(PictureInput("widest.tga"));
    for (const std::string& name : {std::string("too-wide.tga"), mediaPath("stills/three-frames.gif"),
                                    mediaPath("stills/pillow-1.tif")}) {
        const PictureInput gf(name);
        // Either outcome passes: the file may be refused, or a movie reader may take it, but no
        // still reader may.
        EXPECT_TRUE(!gf || gf->kind >= GFileAvi) << name;
    }
}

TEST_F(GFileOpening, TriesTheDefaultExtensionsInOrder) {
    writeEveryKind();
    copyVector("convert-banner.fli", "k.fli");
    for (const char* still : {"pillow-RGB.pcx", "pillow-P16.gif", "pillow-RGBA.png"}) {
        writeFile(std::string("s") + std::strchr(still, '.'),
                  readFile(mediaPath(std::string("stills/") + still)));
    }
    // The array is the order in which extensions are tried. The twelve files first lie side by
    // side as clip.wav, clip.flc and so on, and a round removes the one that was found, so the
    // next round must find the next in line. An extension tried too early would show up as a wrong
    // name.
    const std::string order[] = {"i.wav",  "a.flc", "k.fli", "b.gln", "c.vsk", "h.rla",
                                 "g1.bmp", "s.pcx", "f.tga", "s.gif", "s.png", "e.raw"};
    const auto clipLike = [](const std::string& file) { return "clip" + file.substr(file.find('.')); };
    for (const std::string& file : order) writeFile(clipLike(file), readFile(file));
    for (const std::string& file : order) {
        {
            // The inner block destroys the input before its file is removed, as Windows can refuse
            // to delete a file that is still open.
            const PictureInput input("clip");
            ASSERT_TRUE(input) << file;
            EXPECT_EQ(input->name, clipLike(file));
        }
        std::filesystem::remove(clipLike(file));
    }
    // With the candidates gone, the message gives the name as it was asked for, without an
    // extension.
    expectRefused("clip");
}

TEST_F(GFileOpening, ListsTheSoundTracksOfAMovie) {
    const PictureInput glint(vectorPath("glint-track-3.gln"));
    ASSERT_TRUE(glint);
    EXPECT_EQ(std::tuple(glint->kind, std::string(glint->typeText), glint->hasSound),
              std::tuple(0x81u, "Glint", 1u));
    // Tracks are counted from 0 here, so the third one is at index 2, and the other six entries
    // must stay 0.
    for (int track = 0; track < 7; track++) EXPECT_EQ(glint->trackAudioWords[track] != 0, track == 2);

    // The tables follow the 44 bytes of the header: the largest chunks, the formats, the ids.
    const std::string name = sourcePath("tests/data/clips/sound-music.vsk");
    const Bytes file = readFile(name);
    const PictureInput vesk(name);
    ASSERT_TRUE(vesk);
    EXPECT_EQ(vesk->hasSound, 1u);
    // A table has one entry of four bytes for this clip, which puts the three tables at 44, 48 and
    // 52.
    EXPECT_EQ(std::memcmp(vesk->trackAudioWords, &file[48], 4), 0);
    EXPECT_EQ(std::memcmp(vesk->trackIds, &file[52], 4), 0);
}

TEST_F(GFileOpening, RefusesWhatItCannotDeliver) {
    writeText("text.tif", "no picture at all, though long enough for a header");
    RawMovie(0, 4, 2).write("no-frames.raw");
    RawMovie(1, 0, 2).write("no-pixels.raw");
    // 0x10000 * 0x10000 is 2 to the power of 32, which comes to 0 in 32 bits, so a size worked out
    // that way would look tiny.
    RawMovie(1, 0x10000, 0x10000).write("wraps.raw");
    for (const char* name :
         {"", "absent.bmp", "absent.lst", "text.tif", "no-frames.raw", "no-pixels.raw", "wraps.raw"}) {
        expectRefused(name);
    }
    // The record has 1024 bytes for the name, and these characters would leave no room for the
    // terminating zero.
    expectRefused(std::string(1024, 'n'));

    writeCounting("a.raw", 2);
    // Two frames played at 0.00001 a second and delivered at 2000000000 a second would make 4 *
    // 10^14 output frames, far more than a 32-bit count can hold.
    SCOPED_TRACE("/F0.00001 /A2000000000");
    expectRefused("a.raw", "/F0.00001 /A2000000000");
}

TEST_F(GFileOpening, AScaledFrameOrAWindowOfTwoGigabytesIsOutOfMemory) {
    writeCounting("a.raw", 2);
    // 2 GB less 64 KB: the scaled frame, then the window of 32-bit pixels
    EXPECT_TRUE(PictureInput("a.raw", "/(32767 /)16384 /W4 /H4"));
    EXPECT_TRUE(PictureInput("a.raw", "/(32767 /)16384 /W32764"));
    // 32768 * 16384 pixels of four bytes are exactly 2 GB, the first size refused. 65536 by 65536
    // would wrap to 0 in 32 bits, and the negative numbers must not pass as small sizes either.
    for (const char* switches :
         {"/(32768 /)16384 /W4 /H4", "/(65536 /)65536", "/(-1 /)2147483647", "/(-2147483648 /)9999",
          // The window alone: rows of 32767 pixels, rounded up to 32768, make exactly 2 GB.
          "/(32767 /)16384", "/W32768 /H32768", "/W-1"}) {
        MessageLog log;
        EXPECT_FALSE(PictureInput("a.raw", switches, log.callback)) << switches;
        // The cause comes first, then the refusal that follows from it.
        EXPECT_EQ(log.all,
                  (Messages{{MessageError, "Out of memory"}, {MessageError, "Error opening: a.raw"}}))
            << switches;
    }
}

TEST_F(GFileOpening, AppliesTheRange) {
    writeCounting("a.raw", 6);
    // A negative number counts from the end: of six frames, /S-2 starts at 6 - 2 + 1 = 5 and /E-5
    // ends at 2. A start beyond the end becomes the last frame, one before the beginning becomes
    // the first, and an end before the start is moved up to it, so at least one frame is left.
    const std::pair<const char*, Numbers> cases[] = {
        {"/S2 /E4", {2, 3, 4}}, {"/S-2", {5, 6}},     {"/E-5", {1, 2}},      {"/S9", {6}},
        {"/S4 /E2", {4}},       {"/S-7 /E2", {1, 2}}, {"/S-99 /E2", {1, 2}}, {"/S5 /E99", {5, 6}}};
    for (const auto& [switches, frames] : cases) EXPECT_EQ(numbersOf("a.raw", switches), frames) << switches;
}

TEST_F(GFileOpening, WorksOutTheSizes) {
    RawMovie(1, 640, 480).write("a.raw");
    const struct {
        // With -1 for both, the picture keeps its size. A lone -1 follows the other side in
        // proportion, so a height of 240 makes the width 640 * 240 / 480 = 320. A 0 takes the side
        // as it is in the file, -2 doubles it, and -1500 halves it, with the height following
        // here.
        int32_t widthSpec, heightSpec;
        // Halving acts on the size of the source, so the explicit 1 by 7 stays as it is. Rounding
        // to 32 changes the output and not the scaled size: 600 goes down to 18 * 32 = 576, while
        // 20 would go down to 0 and is given 32 instead.
        uint32_t flags;
        // The pitch is in pixels and a multiple of 4, so a width of 1 has a pitch of 4. The depth
        // stays at 8 in the one row where nothing is scaled; the others work in 32 bits.
        Numbers sizes;  // scaled, output, pitch, depth
    } cases[] = {{-1, -1, 0, {640, 480, 640, 480, 640, 8}},
                 {-1, 240, 0, {320, 240, 320, 240, 320, 32}},
                 {-1500, -1, 0, {320, 240, 320, 240, 320, 32}},
                 {-2, 0, 0, {1280, 480, 1280, 480, 1280, 32}},
                 {-1, 0, GFileHalveHeight, {640, 240, 640, 240, 640, 32}},
                 {1, 7, GFileHalveWidth, {1, 7, 1, 7, 4, 32}},
                 {20, 600, GFileRoundTo32, {20, 600, 32, 576, 32, 32}}};
    for (const auto& [widthSpec, heightSpec, flags, sizes] : cases) {
        PictureSettings settings;
        settings.widthSpec = widthSpec;
        settings.heightSpec = heightSpec;
        settings.flags = flags;
        const PictureInput gf("a.raw", settings);
        ASSERT_TRUE(gf);
        EXPECT_EQ((Numbers{gf->scaledWidth, gf->scaledHeight, gf->outWidth, gf->outHeight, gf->outPitch,
                           gf->pipeDepth}),
                  sizes);
    }
}

TEST_F(GFileOpening, PlacesTheWindow) {
    writeTga("a.tga", 4, {1, 2, 3, 4});
    // With /X3 /W3 one column of the four is visible and two blank ones follow it. Blank columns
    // on the left are recorded as a negative number, so /X-1 gives -1. A start at either end of
    // the 32-bit range leaves nothing visible and must give blank pixels without overflowing.
    const std::tuple<const char*, std::vector<int>, Pixels> cases[] = {
        // visX, visWidth, padLeft, padRight
        {"/X1 /W2", {1, 2, 0, 0}, {2, 3}},
        {"/X3 /W3", {3, 1, 0, 2}, {4, 0, 0}},
        {"/X-1 /W3", {0, 2, -1, 0}, {0, 1, 2}},
        {"/X-1 /W6", {0, 4, -1, 1}, {0, 1, 2, 3, 4, 0}},
        {"/X2147483647 /W2", {INT32_MAX, 0, 0, 4}, {0, 0}},
        {"/X-2147483648 /W2", {0, 0, -4, 0}, {0, 0}}};
    for (const auto& [switches, fields, pixels] : cases) {
        PictureInput gf("a.tga", switches);
        EXPECT_EQ(gf.next(), pixels) << switches;
        // The fields go through int so that signed and unsigned ones fit one list and the negative
        // padding keeps its sign.
        EXPECT_EQ((std::vector{int(gf->visX), int(gf->visWidth), gf->padLeft, int(gf->padRight)}), fields)
            << switches;
    }
}

TEST_F(GFileOpening, WorksOutTheRates) {
    // A positive speed is the time of a frame in 1/100000 of a second and a negative one is in
    // milliseconds, so 4000 and -40 both mean 25 frames a second; 0 gives 15. /F sets the play
    // rate and the output follows it, with the frame count unchanged. /A30 resamples 100 frames
    // played at 25 to 100 * 30 / 25 = 120. The /A of 0.4 leaves the output at the play rate of 50.
    const std::tuple<int32_t, const char*, Numbers> cases[] = {
        // source, play and output rate, time of a frame, frames
        {4000, "", {25, 1, 25, 1, 25, 1, 4000, 100}},
        {-40, "/A30", {25, 1, 25, 1, 30, 1, 3333, 120}},
        {0, "/F7.5", {15, 1, 15, 2, 15, 2, 13333, 100}},
        {-40, "/F50 /A0.4", {25, 1, 50, 1, 50, 1, 2000, 100}}};
    for (const auto& [speed, switches, rates] : cases) {
        RawMovie(100, 1, 1, speed).write("a.raw");
        const PictureInput gf("a.raw", switches);
        ASSERT_TRUE(gf);
        // outSpeed holds the time of an output frame as a negative number in 1/100000 of a second,
        // cut to a whole number: 100000 / 30 gives 3333.
        EXPECT_EQ((Numbers{gf->srcRateNum, gf->srcRateDen, gf->playRateNum, gf->playRateDen, gf->outRateNum,
                           gf->outRateDen, uint32_t(-gf->outSpeed), gf->outFrameCount}),
                  rates);
    }
}

TEST_F(GFileOpening, RecordsItsSettings) {
    writeCounting("a.raw", 1);
    PictureSettings settings("/$99");
    settings.flags = 0x7FFC3;
    settings.firstColor = 251;
    settings.colorCount = 100;
    settings.framesPerPalette = 0;
    settings.title = "A title that is longer than the record's room";
    const PictureInput gf("a.raw", settings);
    ASSERT_TRUE(gf);
    EXPECT_EQ((Numbers{gf->subFlags, gf->paletteMode, gf->filterMode, gf->deinterlace, gf->premultiply,
                       gf->fillAlpha}),
              (Numbers{0x7903, 2, 1, 10, 0, 0}));
    // Starting at colour 251, just 256 - 251 = 5 of the 100 colours asked for exist. Three of
    // these go to the alternate colours, which leaves two to be chosen for the picture. A palette
    // interval of 0 frames is recorded as 65536.
    EXPECT_EQ(
        (Numbers{gf->colorCount, gf->alternateColors, gf->quantFirst, gf->quantCount, gf->framesPerPalette}),
        (Numbers{5, 3, 251, 2, 65536}));
    // The record has 32 bytes for the title, so 31 characters and the terminating zero are kept.
    EXPECT_STREQ(gf->title, "A title that is longer than the");

    // A first colour past the palette is brought back to 256, where no colours are left. The input
    // opens all the same, with both counts at 0.
    settings.firstColor = 300;
    const PictureInput beyond("a.raw", settings);
    ASSERT_TRUE(beyond);
    EXPECT_EQ((Numbers{beyond->firstColor, beyond->colorCount, beyond->quantCount}), (Numbers{256, 0, 0}));
}

}  // namespace
