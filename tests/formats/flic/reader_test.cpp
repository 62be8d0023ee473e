/*
 * Builds small animations byte by byte, opens them through ZorFlic and compares pictures, palettes
 * and frame numbers with results worked out by hand. chunk and Animation make the file, false
 * sizes included, and the fixture writes it, opens it and owns the handle. Frames are drawn into
 * one buffer kept between calls, since a delta relies on the picture before it. A file must be
 * open before dest, rows or colors is called.
 */
#include <cstring>
#include <memory>

#include "support/files.h"
#include "zorutil/flic.h"

namespace {

using namespace test;

constexpr uint16_t Fli = 0xAF11, Flc = 0xAF12;

// sizeError falsifies the stated size and leaves the data alone: three bytes with -2 state 7 in
// place of 9, and nine bytes with -15 state 0.
Bytes chunk(uint16_t type, const Bytes& data, int sizeError = 0) {
    Bytes bytes;
    put32(bytes, uint32_t(6 + data.size() + sizeError));
    put16(bytes, type);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

using Chunks = std::vector<Bytes>;

struct Animation {
    uint16_t magic = Flc;
    uint16_t width = 4;
    uint16_t height = 1;
    uint16_t depth = 8;
    int32_t speed = 50;
    int32_t creator = 0;
    std::vector<Chunks> frames = {{}};
    uint32_t padding = 0;  // zero bytes after the chunks of each frame, which its size counts

    Bytes bytes() const {
        Bytes file(4);
        for (const uint32_t word : {magic, uint16_t(frames.size()), width, height, depth, uint16_t(0)})
            put16(file, word);
        put32(file, speed);
        file.resize(26);
        put32(file, creator);
        file.resize(80);
        put32(file, 140);
        // Frames begin at 128 in an Fli file and at 140 in an Flc file, the offset stored at 80.
        file.resize(magic == Fli ? 128 : 140);
        for (const Chunks& chunks : frames) {
            Bytes data;
            for (const Bytes& one : chunks) data.insert(data.end(), one.begin(), one.end());
            data.resize(data.size() + padding);
            put32(file, uint32_t(16 + data.size()));
            put16(file, 0xF1FA);
            put16(file, uint32_t(chunks.size()));
            file.resize(file.size() + 8);
            file.insert(file.end(), data.begin(), data.end());
        }
        return file;
    }
};

class FlicReader : public InScratchDirectory {
protected:
    ~FlicReader() override { ZorFlicClose(flic_); }

    bool open(const Bytes& file) {
        ZorFlicClose(flic_);
        writeFile("movie.flc", file);
        flic_ = ZorFlicOpen("movie.flc");
        return flic_ != nullptr;
    }

    bool open(const Animation& animation) { return open(animation.bytes()); }

    uint8_t* dest() {
        // Puts 0xEE just into bytes that are added, so an earlier picture of the same size stays,
        // even across open.
        picture_.resize(flic_->pitch * flic_->rows, 0xEE);
        return picture_.data();
    }

    Bytes rows(uint32_t count) const { return {picture_.begin(), picture_.begin() + count * flic_->pitch}; }

    Bytes colors(int first, int count) const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(ZorFlicGetPalette(flic_));
        return {bytes + 3 * first, bytes + 3 * (first + count)};
    }

    ZorFlic* flic_ = nullptr;
    Bytes picture_;
};

TEST_F(FlicReader, TriesBothExtensions) {
    EXPECT_FALSE(ZorFlicOpen("reel"));
    EXPECT_FALSE(ZorFlicOpen(std::string(300, 'x').c_str()));
    // The second pass finds both files there and expects reel.flc, so that extension goes before
    // .fli.
    for (const char* name : {"reel.fli", "reel.flc"}) {
        writeFile(name, Animation().bytes());
        ZorFlic* flic = ZorFlicOpen("reel");
        ASSERT_TRUE(flic);
        char copy[260];
        EXPECT_STREQ(ZorFlicGetName(flic, copy), name);
        EXPECT_STREQ(copy, name);
        ZorFlicClose(flic);
    }
}

TEST_F(FlicReader, ChecksTheHeader) {
    EXPECT_TRUE(open(Animation{.width = 8192, .height = 8192}));
    EXPECT_TRUE(open(Animation{.magic = Fli, .depth = 0}));
    EXPECT_FALSE(open(Animation{.width = 8193}));
    EXPECT_FALSE(open(Animation{.magic = Fli, .height = 8193}));
    EXPECT_FALSE(open(Animation{.depth = 16}));
    EXPECT_FALSE(open(Animation{.magic = 0xAF13}));
    Bytes file = Animation().bytes();
    file.resize(127);
    EXPECT_FALSE(open(file));
}

TEST_F(FlicReader, WorksOutThePeriod) {
    // Periods are negative hundredths of a millisecond. An Flc speed counts milliseconds, so 50
    // gives -5000; an Fli speed counts 1/70 seconds in its low 16 bits, so 5 gives -(5 * 100000 /
    // 70) = -7142. With the Flc speed -33, a creator of -3336 agrees and becomes the period, while
    // -3400 does not. That mismatch, zero and 30001 fall back to -20000.
    const struct {
        uint16_t magic;
        int32_t speed, creator, period;
    } cases[] = {
        {Flc, 50, 0, -5000},         {Flc, 0, 0, -20000},        {Flc, 30000, 0, -3000000},
        {Flc, 30001, 0, -20000},     {Flc, -33, -3336, -3336},   {Flc, -33, -3400, -20000},
        {Flc, 33, 3336, -3300},      {Fli, 5, 0, -7142},         {Fli, 0, 0, -20000},
        {Fli, 0x7FFF0005, 0, -7142}, {Fli, 65535, 0, -93621428},
    };
    for (const auto& [magic, speed, creator, period] : cases) {
        ASSERT_TRUE(open(Animation{.magic = magic, .speed = speed, .creator = creator}));
        EXPECT_EQ(flic_->period, period) << speed;
    }
}

TEST_F(FlicReader, DecodesEachChunkAndCutsWhatLeavesThePictureOrTheFrame) {
    // The byte delta starts at row 1 and claims 9 rows, of which two exist. Its first row copies a
    // 1, skips a pixel and sets a 2; its second skips a pixel and repeats 3 for 128 pixels, cut to
    // two at the edge. In the word delta, 0xFFFF skips a row and 0x8005 sets the row's last pixel
    // to 5.
    const struct {
        const char* what;
        Chunks chunks;
        Bytes expected;  // three rows of 3 pixels and padding, over a picture of nines
    } cases[] = {
        {"unknown, then black", {chunk(18, {1, 2, 3}), chunk(13, {})}, Bytes(12, 0)},
        {"byte run",
         {chunk(15, {0, 3, 1, 7, 0xFE, 2, 3, 1, 4, 0, 100, 5})},
         {1, 1, 1, 0, 2, 3, 4, 0, 5, 5, 5, 0}},
        {"byte delta",
         {chunk(12, {1, 0, 9, 0, 2, 0, 1, 1, 1, 0xFF, 2, 1, 1, 0x80, 3})},
         {9, 9, 9, 0, 1, 9, 2, 0, 9, 3, 3, 0}},
        {"word delta",
         {chunk(7, {2, 0, 1, 0, 0, 0xFE, 1, 2, 0xFF, 0xFF, 5, 0x80, 1, 0, 0, 1, 3, 4})},
         {1, 2, 1, 0, 9, 9, 9, 0, 3, 4, 5, 0}},
        {"last pixel alone", {chunk(7, {1, 0, 5, 0x80, 0, 0})}, {9, 9, 5, 0, 9, 9, 9, 0, 9, 9, 9, 0}},
        {"skip below the picture",
         {chunk(7, {1, 0, 0xFD, 0xFF, 5, 0x80, 0, 0})},
         {9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0}},
        {"raw, ending early", {chunk(16, {1, 2, 3, 4, 5})}, {1, 2, 3, 0, 9, 9, 9, 0, 9, 9, 9, 0}},
        {"data beyond its chunk", {chunk(16, {1, 2, 3}, -2)}, {1, 2, 3, 0, 9, 9, 9, 0, 9, 9, 9, 0}},
        {"size beyond the frame", {chunk(18, {}, 1000), chunk(13, {})}, {9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0}},
    };
    for (const auto& [what, chunks, expected] : cases) {
        // Frame 1 paints the nines, so a nine in the result marks a pixel that frame 2 left alone.
        ASSERT_TRUE(open(Animation{.width = 3, .height = 3, .frames = {{chunk(16, Bytes(9, 9))}, chunks}}));
        EXPECT_EQ(ZorFlicGoto(flic_, 2, dest()), ZorFlicSamePalette);
        EXPECT_EQ(rows(3), expected) << what;
        // Three rows of three pixels are held as 4 by 4 bytes; the spare row has to be zero, not
        // 0xEE.
        EXPECT_EQ(Bytes(picture_.begin() + 12, picture_.end()), Bytes(4, 0)) << what;
    }
}

TEST_F(FlicReader, ACountOfMinus128Is128Bytes) {
    const Bytes noise = randomBytes(128, 1);
    Bytes literal = noise;
    // 0x80 is the count -128. Here it copies 128 bytes, while in the delta of frame 2 the same
    // count repeats the 7 that often.
    literal.insert(literal.begin(), {0, 0x80});
    ASSERT_TRUE(open(
        Animation{.width = 128, .frames = {{chunk(15, literal)}, {chunk(12, {0, 0, 1, 0, 1, 0, 0x80, 7})}}}));
    ZorFlicGetNext(flic_, dest());
    EXPECT_EQ(rows(1), noise);
    ZorFlicGetNext(flic_, dest());
    EXPECT_EQ(rows(1), Bytes(128, 7));
}

TEST_F(FlicReader, AppliesPalettePackets) {
    // Chunk 11 holds 6-bit values: 63 widens to 255 and 32 to 32 * 4 + 32 / 16 = 130; 0xE0 counts
    // as 32, without its top two bits. In frame 2, skips of 1 and 253 reach colours 1 and 255, and
    // the colour after 255 is dropped. The count 0 in frame 3 means 256 colours, more than the
    // chunk holds, and colour 0 stays as it was.
    ASSERT_TRUE(open(Animation{.frames = {
                                   {chunk(11, {1, 0, 0, 2, 63, 0, 0, 32, 0xE0, 32})},
                                   {chunk(4, {2, 0, 1, 1, 1, 2, 3, 253, 2, 4, 5, 6, 7, 8, 9})},
                                   {chunk(4, {1, 0, 0, 0, 1, 1, 1})},
                               }}));
    EXPECT_EQ(ZorFlicGetNext(flic_, dest()), ZorFlicNewPalette);
    EXPECT_EQ(colors(0, 3), (Bytes{255, 0, 0, 130, 130, 130, 0, 0, 0}));
    // The 6 + 10 bytes of the chunk, without the frame's own 16-byte header.
    EXPECT_EQ(flic_->frameBytes, 16u);
    EXPECT_EQ(ZorFlicGoto(flic_, 3, dest()), ZorFlicNewPalette);
    EXPECT_EQ(colors(0, 2), (Bytes{255, 0, 0, 1, 2, 3}));
    EXPECT_EQ(colors(255, 1), (Bytes{4, 5, 6}));
}

// Frame n sets pixel n to n.
Animation counting() {
    Animation animation{.frames = {}};
    for (const uint8_t n : {1, 2, 3}) animation.frames.push_back({chunk(12, {0, 0, 1, 0, 1, n, 1, n})});
    return animation;
}

TEST_F(FlicReader, GoesToFramesAndStartsAgainAfterTheLast) {
    ASSERT_TRUE(open(counting()));
    // 99 stops at the last frame, 3, and the call after it starts again with frame 1 on a black
    // picture.
    EXPECT_EQ(ZorFlicGoto(flic_, 99, dest()), ZorFlicSamePalette);
    EXPECT_EQ(rows(1), (Bytes{0, 1, 2, 3}));
    ZorFlicGetNext(flic_, dest());
    EXPECT_EQ(rows(1), (Bytes{0, 1, 0, 0}));

    // No frame touches pixel 0, so this 9 survives decoding onwards and disappears when the file
    // is played from the start.
    picture_[0] = 9;
    ZorFlicGoto(flic_, 2, dest());
    EXPECT_EQ(rows(1), (Bytes{9, 1, 2, 0})) << "ahead: decodes on";
    ZorFlicGoto(flic_, 2, dest());
    EXPECT_EQ(rows(1), (Bytes{0, 1, 2, 0})) << "the same frame: from the start";
    EXPECT_EQ(ZorFlicGoto(flic_, 0, nullptr), ZorFlicSamePalette);
    EXPECT_EQ(flic_->frameNumber, 0u);
}

TEST_F(FlicReader, AFileThatEndsEarlyKeepsItsLastPicture) {
    Bytes file = counting().bytes();
    // A frame takes 16 + 6 + 8 = 30 bytes, so 31 removes frame 3 and the last byte of frame 2.
    file.resize(file.size() - 31);  // within the data of frame 2
    ASSERT_TRUE(open(file));
    EXPECT_EQ(ZorFlicGoto(flic_, 3, dest()), ZorFlicFailed);
    EXPECT_EQ(ZorFlicGetNext(flic_, dest()), ZorFlicSamePalette);
    EXPECT_EQ(flic_->frameNumber, 2u);
    EXPECT_EQ(rows(1), (Bytes{0, 1, 0, 0}));
}

// Writers leave out the pad byte that the last frame's size counts; what arrives whole is still decoded.
TEST_F(FlicReader, AFrameCutShortDecodesTheChunksThatArrivedWhole) {
    const Bytes colours = {10, 20, 30, 40, 50, 60};
    Bytes palette = {1, 0, 0, 2};
    palette.insert(palette.end(), colours.begin(), colours.end());
    const Bytes pixels = {0, 3, 7, 0, 0xFE, 1, 2, 1, 9};  // byte runs of two rows
    const Chunks good = {chunk(4, palette), chunk(15, pixels)};
    const Bytes picture = {7, 7, 7, 0, 1, 2, 9, 0}, black(8, 0);
    // From the end come 1 pad byte, 15 bytes of pixel chunk and 16 of palette chunk, so 1 + 10
    // leaves 5 bytes of the pixel chunk's 6-byte header. A stated size of zero or past the frame
    // is tolerated in a whole frame, but in a cut one such a chunk is not drawn, even with its
    // data all there.
    const struct {
        const char* what;
        Chunks chunks;
        uint32_t missing;  // bytes at the end of the file; the first is the pad byte
        Bytes expected;
        bool coloured;
    } cases[] = {
        {"whole", good, 0, picture, true},
        {"without its pad byte", good, 1, picture, true},
        {"cut inside the pixels", good, 2, black, true},
        {"cut inside the pixels' header", good, 1 + 10, black, true},
        {"cut after the palette", good, 1 + 15, black, true},
        {"cut inside the palette", good, 1 + 15 + 1, black, false},
        {"cut inside the palette's header", good, 1 + 15 + 12, black, false},
        {"a zero-size chunk, whole", {chunk(4, palette), chunk(15, pixels, -15)}, 0, picture, true},
        {"a zero-size chunk", {chunk(4, palette), chunk(15, pixels, -15)}, 1, black, true},
        {"a chunk past the frame, whole", {chunk(4, palette), chunk(15, pixels, 1000)}, 0, picture, true},
        {"a chunk past the frame", {chunk(4, palette), chunk(15, pixels, 1000)}, 1, black, true},
    };
    for (const auto& [what, chunks, missing, expected, coloured] : cases) {
        Bytes file = Animation{.width = 3, .height = 2, .frames = {chunks}, .padding = 1}.bytes();
        file.resize(file.size() - missing);
        ASSERT_TRUE(open(file));
        EXPECT_EQ(ZorFlicGetNext(flic_, dest()), coloured ? ZorFlicNewPalette : ZorFlicSamePalette) << what;
        EXPECT_EQ(rows(2), expected) << what;
        EXPECT_EQ(colors(0, 2), coloured ? colours : Bytes(6, 0)) << what;
        // The size is the stated 16 + 15 + 1 = 32, also when the file holds less.
        EXPECT_EQ(std::tuple(flic_->frameNumber, flic_->frameBytes), std::tuple(1u, 32u)) << what;
    }
}

}  // namespace
