#include "gfile/sources.h"

using namespace test;

namespace {

class GFileOpening : public InScratchDirectory {
protected:
    static void expectRefused(const std::string& name, const PictureSettings& settings = {}) {
        MessageLog log;
        EXPECT_FALSE(PictureInput(name, settings, log.callback)) << name;
        EXPECT_EQ(log.all, (Messages{{MessageError, "Error opening: " + name}}));
    }
};

TEST_F(GFileOpening, TellsEachKindByItsContent) {
    writeEveryKind();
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
    EXPECT_EQ(PictureInput("h.rla", "/Z1000").next().at(1), 0x44112233u);
    EXPECT_EQ(PictureInput("i.wav").next(), Pixels(16));
}

TEST_F(GFileOpening, NamesEachRevisionOfAVeskMovie) {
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
        const Bytes bytes = readFile(mediaPath("stills/" + file + ".pixels"));
        PictureInput gf(mediaPath("stills/" + file), "/Z1000");
        ASSERT_TRUE(gf);
        EXPECT_EQ((Numbers{gf->kind, gf->hasAlpha, gf->srcRateNum}), (Numbers{kind, hasAlpha, 15}));
        EXPECT_STREQ(gf->typeText, typeText);
        Pixels expected(size_t{gf->outWidth} * gf->outHeight);
        ASSERT_GE(bytes.size(), 4 * expected.size());
        std::memcpy(expected.data(), bytes.data(), 4 * expected.size());
        for (uint32_t& pixel : expected) pixel &= hasAlpha ? ~0u : 0xFFFFFF;
        EXPECT_EQ(gf.next(), expected);
    }
}

TEST_F(GFileOpening, SomePicturesAreNoStills) {
    writeTga("widest.tga", 8192, Pixels(8192));
    writeTga("too-wide.tga", 8193, Pixels(8193));
    EXPECT_TRUE(PictureInput("widest.tga"));
    for (const std::string& name : {std::string("too-wide.tga"), mediaPath("stills/three-frames.gif"),
                                    mediaPath("stills/pillow-1.tif")}) {
        const PictureInput gf(name);
        EXPECT_TRUE(!gf || gf->kind >= GFileAvi) << name;
    }
}

TEST_F(GFileOpening, TriesTheDefaultExtensionsInOrder) {
    writeEveryKind();
    copyVector("convert-banner.fli", "k.fli");
    const std::string order[] = {"i.wav", "a.flc",  "k.fli", "b.gln", "c.vsk",
                                 "h.rla", "g1.bmp", "f.tga", "e.raw"};
    const auto clipLike = [](const std::string& file) { return "clip" + file.substr(file.find('.')); };
    for (const std::string& file : order) writeFile(clipLike(file), readFile(file));
    for (const std::string& file : order) {
        {
            const PictureInput input("clip");
            ASSERT_TRUE(input) << file;
            EXPECT_EQ(input->name, clipLike(file));
        }
        std::filesystem::remove(clipLike(file));
    }
    expectRefused("clip");
}

TEST_F(GFileOpening, ListsTheSoundTracksOfAMovie) {
    const PictureInput glint(vectorPath("glint-track-3.gln"));
    ASSERT_TRUE(glint);
    EXPECT_EQ(std::tuple(glint->kind, std::string(glint->typeText), glint->hasSound),
              std::tuple(0x81u, "Glint", 1u));
    for (int track = 0; track < 7; track++) EXPECT_EQ(glint->trackAudioWords[track] != 0, track == 2);

    // The tables follow the 44 bytes of the header: the largest chunks, the formats, the ids.
    const std::string name = sourcePath("tests/data/clips/sound-music.vsk");
    const Bytes file = readFile(name);
    const PictureInput vesk(name);
    ASSERT_TRUE(vesk);
    EXPECT_EQ(vesk->hasSound, 1u);
    EXPECT_EQ(std::memcmp(vesk->trackAudioWords, &file[48], 4), 0);
    EXPECT_EQ(std::memcmp(vesk->trackIds, &file[52], 4), 0);
}

TEST_F(GFileOpening, RefusesWhatItCannotDeliver) {
    writeText("text.tif", "no picture at all, though long enough for a header");
    RawMovie(0, 4, 2).write("no-frames.raw");
    RawMovie(1, 0, 2).write("no-pixels.raw");
    RawMovie(1, 0x10000, 0x10000).write("wraps.raw");
    for (const char* name :
         {"", "absent.bmp", "absent.lst", "text.tif", "no-frames.raw", "no-pixels.raw", "wraps.raw"}) {
        expectRefused(name);
    }
    expectRefused(std::string(1024, 'n'));

    writeCounting("a.raw", 2);
    for (const char* switches : {"/(65536 /)65536", "/(-1 /)2147483647", "/(-2147483648 /)9999", "/W-1",
                                 "/W32768 /H32768", "/F0.00001 /A2000000000"}) {
        SCOPED_TRACE(switches);
        expectRefused("a.raw", switches);
    }
}

TEST_F(GFileOpening, AppliesTheRange) {
    writeCounting("a.raw", 6);
    const std::pair<const char*, Numbers> cases[] = {
        {"/S2 /E4", {2, 3, 4}}, {"/S-2", {5, 6}},     {"/E-5", {1, 2}},      {"/S9", {6}},
        {"/S4 /E2", {4}},       {"/S-7 /E2", {1, 2}}, {"/S-99 /E2", {1, 2}}, {"/S5 /E99", {5, 6}}};
    for (const auto& [switches, frames] : cases) EXPECT_EQ(numbersOf("a.raw", switches), frames) << switches;
}

TEST_F(GFileOpening, WorksOutTheSizes) {
    RawMovie(1, 640, 480).write("a.raw");
    const struct {
        int32_t widthSpec, heightSpec;
        uint32_t flags;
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
        EXPECT_EQ((std::vector{int(gf->visX), int(gf->visWidth), gf->padLeft, int(gf->padRight)}), fields)
            << switches;
    }
}

TEST_F(GFileOpening, WorksOutTheRates) {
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
    EXPECT_EQ(
        (Numbers{gf->colorCount, gf->alternateColors, gf->quantFirst, gf->quantCount, gf->framesPerPalette}),
        (Numbers{5, 3, 251, 2, 65536}));
    EXPECT_STREQ(gf->title, "A title that is longer than the");
}

}  // namespace
