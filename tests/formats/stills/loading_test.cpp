/*
 * Tests the still loaders against files whose right pixels are known. The index of stills gives
 * one parameterized test for each file that this build can read, which is described, loaded into
 * an image of the described size and compared with the .pixels file beside it. The other tests
 * cover wrong, cut and damaged files, images of another size or depth than the picture, and counts
 * of frames.
 */
#include <algorithm>
#include <sstream>

#include "formats/stills/formats.h"

namespace {

using namespace zor;
using test::Bytes;
using test::formatOf;
using test::Image;

std::string stillPath(const std::string& name) {
    return test::mediaPath("stills/" + name);
}

struct Still {
    std::string name;
    u32 width, height, depth;
    bool hasAlpha;
    int tolerance;

    friend std::ostream& operator<<(std::ostream& out, const Still& still) { return out << still.name; }
};

std::vector<Still> stills() {
    std::vector<Still> all;
    std::istringstream in(test::readText(stillPath("index.txt")));
    // The loop ends at the first record that does not parse, which is normally the end of the
    // index.
    for (Still s; in >> s.name >> s.width >> s.height >> s.depth >> s.hasAlpha >> s.tolerance;) {
        // Without this, a format that the build lacks would give formatOf's null to the test.
        if (formatOf(s.name)) all.push_back(s);
    }
    return all;
}

class StillByOthers : public testing::TestWithParam<Still> {};

TEST_P(StillByOthers, LoadsToThePixelsThatTheyRead) {
    const Still& still = GetParam();
    const std::string path = stillPath(still.name);
    const test::StillFormat& format = *formatOf(path);
    VicInfo info = {};
    ASSERT_EQ(format.describe(path.c_str(), &info), VicOk);
    ASSERT_EQ(std::tuple(info.width, info.height, info.depth, info.hasAlpha),
              std::tuple(still.width, still.height, still.depth, still.hasAlpha));

    // The image is one pixel wider than the picture, so a loader that takes its row size from the
    // file and not from the image puts later rows in the wrong place.
    Image image(info.width + 1, info.height, info.depth);
    Image alpha(info.width, info.height, 8);
    ASSERT_EQ(info.hasAlpha ? format.loadWithAlpha(path.c_str(), &image, &alpha)
                            : format.load(path.c_str(), &image),
              VicOk);

    const Bytes expected = test::readFile(path + ".pixels");
    const u32 count = info.width * info.height;
    for (u32 i = 0; i < count; i++) {
        // The byte offset is worked out from left to right: pixel 2 at 24 bits is 2 * 24 / 8 = 6.
        const u8* stored = rowOf(image, i / info.width) + i % info.width * info.depth / 8;
        // At 8 bits the stored byte is an index into a table of four bytes a color.
        const u8* color = info.depth == 8 ? image.colorTable + *stored * 4 : stored;
        for (u32 c = 0; c < 3; c++)
            ASSERT_NEAR(color[c], expected[i * 4 + c], still.tolerance) << "pixel " << i;
        const u8 opacity = info.hasAlpha ? rowOf(alpha, i / info.width)[i % info.width] : 255;
        ASSERT_EQ(opacity, expected[i * 4 + 3]) << "pixel " << i;
        // The .pixels file has four bytes for each pixel and may go on with one index for each;
        // only then are the indices compared.
        const bool keepsIndex = expected.size() == count * 4 || *stored == expected[count * 4 + i];
        ASSERT_TRUE(keepsIndex) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(All, StillByOthers, testing::ValuesIn(stills()), [](const auto& test) {
    std::string name = test.param.name;
    // GoogleTest takes only letters, digits and underscores in a name, so pillow-P.gif becomes
    // pillow_P_gif.
    std::ranges::replace_if(
        name, [](char c) { return c == '-' || c == '.'; }, '_');
    return name;
});

class StillLoading : public test::InScratchDirectory {};

TEST_F(StillLoading, EachFormatRefusesTheOthersFiles) {
    const std::string others[] = {stillPath("pillow-RGB.bmp"),
                                  stillPath("pillow-P.pcx"),
                                  stillPath("runs.tga"),
                                  stillPath("pillow-P.gif"),
                                  stillPath("pillow-P.png"),
                                  stillPath("grey.jpg"),
                                  stillPath("lzw.tif"),
                                  "movie.mov",
                                  "empty"};
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end.
    test::writeText("movie.mov",
                    std::string("\0\0\2\0mdat\0\0\0\0\1\1\1\1\x18\0", 18) + std::string(999, 'x'));
    test::writeText("empty", "");
    VicInfo info;
    for (const test::StillFormat& format : test::StillFormats) {
        EXPECT_EQ(format.describe("missing", &info), VicCannotOpen);
        for (const std::string& path : others) {
            // A file of a format outside the table has a null format, so every loader must refuse
            // it.
            if (formatOf(path) == &format) continue;
            EXPECT_EQ(format.describe(path.c_str(), &info), VicWrongFormat)
                << path << " as " << format.extension;
        }
    }
}

TEST_F(StillLoading, AFileCutShortFailsAndKeepsTheRowsBeforeTheCut) {
    for (const std::string name : {"top-down.bmp", "runs.bmp", "pillow-RGB.pcx", "runs-from-top-RGB.tga",
                                   "pillow-large.gif", "many-chunks.png"}) {
        SCOPED_TRACE(name);
        Bytes file = test::readFile(stillPath(name));
        file.resize(file.size() * 3 / 4);
        test::writeFile(name, file);
        Image whole(37, 21, 24), cut(37, 21, 24);
        EXPECT_EQ(formatOf(name)->load(stillPath(name).c_str(), &whole), VicOk);
        EXPECT_EQ(formatOf(name)->load(name.c_str(), &cut), VicDamaged);
        // The rows of runs.bmp are stored from the bottom, so row 20 of 21 is the first to be
        // decoded and the one sure to lie before the cut.
        const u32 firstStoredRow = name == "runs.bmp" ? 20 : 0;
        EXPECT_EQ(std::memcmp(rowOf(cut, firstStoredRow), rowOf(whole, firstStoredRow), 37 * 3), 0);
    }
}

TEST_F(StillLoading, APngWithAWrongChecksumFails) {
    Bytes file = test::readFile(stillPath("pillow-RGB.png"));
    Image image(37, 21, 24);
    // IEND takes 12 bytes and the CRC 4, so this is the last byte of the chunk's data.
    file[file.size() - 17] ^= 1;  // before the chunk's CRC and IEND
    EXPECT_EQ(VicDecodePng(file, &image), VicDamaged);
}

TEST_F(StillLoading, ThePictureIsCutToASmallerImageAndWidenedToADeeperOne) {
    for (const std::string name : {"type-6-8-bit-PNG.png", "type-3-4-bit-PNG.png", "baseline.jpg"}) {
        if (!formatOf(name)) continue;
        SCOPED_TRACE(name);
        const Bytes file = test::readFile(stillPath(name));
        const Bytes expected = test::readFile(stillPath(name + ".pixels"));
        // Smaller than the picture of 37 x 21 and deeper than its samples, so one load both cuts
        // and widens.
        Image image(5, 3, 32);
        ASSERT_EQ((name.ends_with(".png") ? VicDecodePng : VicDecodeJpeg)(file, &image), VicOk);
        const Bytes pixels = image.rows();
        for (u32 i = 0; i < pixels.size(); i++) {
            // A row here has 5 * 4 = 20 bytes and one in the file 37 * 4 = 148, so byte 20 is held
            // against byte 148. The fourth byte of each pixel is compared too.
            ASSERT_NEAR(pixels[i], expected[i / 20 * 37 * 4 + i % 20], name.ends_with(".png") ? 0 : 3) << i;
        }
    }
    Image indexed(37, 21, 8);
    // Depth is only ever widened: 24 bits do not go into an 8-bit image.
    EXPECT_EQ(VicLoadBmp(stillPath("pillow-RGB.bmp").c_str(), &indexed), VicBadSize);
}

TEST_F(StillLoading, CountsTheFramesOfAGif) {
    EXPECT_EQ(VicGifFrameCount(stillPath("local-table.gif").c_str()), 1);
    EXPECT_EQ(VicGifFrameCount(stillPath("three-frames.gif").c_str()), 3);
    // An error comes back in place of the count.
    EXPECT_EQ(VicGifFrameCount(stillPath("pillow-P.png").c_str()), VicWrongFormat);
}

#ifdef _WIN32
TEST_F(StillLoading, TellsTheBitsOfATiffsSamples) {
    for (const auto& [name, bits] :
         {std::pair{"pillow-1.tif", 1u}, {"4-bit.tif", 4u}, {"pillow-RGBA.tif", 8u}}) {
        VicInfo info = {};
        EXPECT_EQ(VicTiffInfo(stillPath(name).c_str(), &info), VicOk);
        EXPECT_EQ(info.bitsPerSample, bits) << name;
    }
}
#endif

}  // namespace
