/*
 * Feeds small Glint movies to the decoder and checks what comes back. Most tests describe a movie
 * as a GlintFile whose named fields replace defaults, write it to the scratch directory and open
 * it through GlintPlayer. Unless a test says otherwise, the picture has 16 pixels and its one
 * solid run paints them with colour 5, so a buffer still full of zeros shows that decoding was
 * left out. The frame helpers below fill in the length fields, and tests of bad lengths spell out
 * their bytes instead.
 */
#include <array>
#include <cstring>

#include "glint/builder.h"
#include "glint/player.h"
#include "os/file.h"

namespace {

using namespace test;
using namespace zor;

using GlintMovie = InScratchDirectory;
using Color = std::array<int, 3>;

Color colorOf(const GlintPlayer& movie, int entry) {
    const RgbColor color = movie->palette.colors[entry];
    return {color.r, color.g, color.b};
}

// Puts a size byte in front that counts units of four bytes, itself included, then pads with 0xFF.
// Six command bytes give 6 / 4 + 1 = 2, so the chunk has 8 bytes, the last of them padding. The
// count is computed before the insertion makes the vector longer.
GlintFile::Frame paletteFrame(Bytes commands) {
    commands.insert(commands.begin(), uint8_t(commands.size() / 4 + 1));
    commands.resize(commands[0] * 4, 0xFF);
    return {1, commands};
}

// The first word is the chunk's length in bytes and includes itself. It is passed in rather than
// computed, so that callers can state a wrong one.
GlintFile::Frame soundFrame(std::vector<uint32_t> words, const Bytes& data = {}) {
    Bytes chunk;
    for (const uint32_t word : words) put32(chunk, word);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return {2, chunk};
}

// The 8 covers the two words in front of the coded bytes: the length itself and the decoded size.
GlintFile::Frame codedFrame(uint32_t decodedBytes, const Bits& coded) {
    return soundFrame({uint32_t(8 + coded.bytes.size()), decodedBytes}, coded.bytes);
}

// Each case overwrites four bytes of an otherwise good file. Several values pass a check done
// carelessly in 32 bits: 0x40000000 columns by four rows come to 2^32 pixels, which wraps to 0.
TEST_F(GlintMovie, RefusesHeadersThatCannotBeTrue) {
    const struct {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"signature", 0, 0x334E4C47},
        {"no columns", 4, 0},
        {"pixels wrap", 4, 0x40000000},
        {"no rows", 8, 0},
        {"no frames", 12, 0},
        {"tables wrap", 12, 0x33333334},
        {"tables exceed the file", 12, 100},
        {"tree block wraps", 52, 0xFFFFFFFF},
        {"tree block exceeds the file", 52, 1000},
        {"tree outgrows its block", 52, 9},
        {"tree sizes wrap", 56, 0xFFFFFFF0},
        {"no room for the tree", 68, 3},
        {"no room for its escapes", 68, 15},
        {"frame exceeds the file", 104, 0x7FFFFFF0},
    };
    // The undamaged file has to open, or the refusals below would prove nothing.
    ASSERT_TRUE(GlintPlayer(GlintFile().write()));
    for (const auto& damage : cases) {
        // A fresh copy for each case keeps one damage from hiding the next.
        Bytes file = GlintFile().bytes();
        std::memcpy(&file[damage.offset], &damage.value, 4);
        writeFile("damaged.gln", file);
        EXPECT_FALSE(GlintPlayer("damaged.gln")) << damage.what;
    }
    EXPECT_FALSE(GlintPlayer("missing.gln"));
    EXPECT_FALSE(GlintOpen(nullptr, GlintFromName));
    EXPECT_FALSE(GlintOpen(os::invalidFile(), GlintFromHandle));
}

TEST_F(GlintMovie, RefusesTreesThatOutgrowTheStackOrLackAByteTree) {
    // Three absent trees, then a word tree that is one long chain: depth ones for the inner nodes,
    // depth + 1 zeros for the leaves and a zero that closes it, 2 * depth + 2 bits together. Its
    // byte trees hold one value each, so a leaf takes no further bits. The large treeSize is there
    // so that the depth decides, not the declared size.
    const auto opensWithDepth = [](uint32_t depth) {
        Bits bits;
        bits.put(0, 3).put(1).byteTreeOf(0xFF).byteTreeOf(5).escapes();
        for (uint32_t i = 0; i < 2 * depth + 2; i++) bits.put(i < depth);
        return bool(GlintPlayer(GlintFile{.treeSize = {0, 0, 0, 1 << 20}, .trees = bits.bytes}.write()));
    };
    EXPECT_TRUE(opensWithDepth(300));
    EXPECT_FALSE(opensWithDepth(100000));

    // The word tree is present but the byte tree for its high halves is not, so its leaf has no
    // complete value.
    const Bits noHighBytes = Bits().put(0, 3).put(1).byteTreeOf(1).absentTree().escapes().put(0, 2);
    EXPECT_FALSE(GlintPlayer(GlintFile{.trees = noHighBytes.bytes}.write()));
}

// A positive speed is multiplied by 100, a negative one gives its magnitude, and zero stays zero.
TEST_F(GlintMovie, FrameTimeFollowsTheSpeed) {
    for (const auto& [speed, time] : {std::pair{40, 4000u}, {-3333, 3333u}, {0, 0u}}) {
        EXPECT_EQ(GlintPlayer(GlintFile{.speed = speed}.write())->frameTime, time);
    }
}

TEST_F(GlintMovie, BlocksOfAnAbsentTreeAreLeftOut) {
    // Type 0 is one block of the given kind, type 1 one solid block.
    for (const uint8_t needsAbsentTree : {0, 1}) {
        Bits trees;
        trees.put(0, 3).put(1);
        // The low byte tree holds two values, the kind under test on bit 0 and solid (3) on bit 1.
        // The high byte is 7 throughout, which becomes the colour of the solid block.
        trees.put(1).put(1).put(0).put(needsAbsentTree, 8).put(0).put(3, 8).put(0).byteTreeOf(7).escapes();
        // An inner node with two leaves. Each leaf's zero is followed by one bit that picks its
        // low byte; the high byte needs none.
        trees.put(1).put(0).put(0).put(0).put(1).put(0);
        GlintPlayer movie(
            GlintFile{.width = 8, .treeSize = {0, 0, 0, 24}, .trees = trees.bytes, .frames = {{0, {0b10}}}}
                .write());
        ASSERT_TRUE(movie);
        const Bytes& picture = movie.decode();
        // The frame's bits are read from the lowest up: 0 leaves the left block black and 1 paints
        // the right one.
        EXPECT_EQ(Bytes(picture.end() - 8, picture.end()), (Bytes{0, 0, 0, 0, 7, 7, 7, 7}));
    }
    // A zero byte marks the four trees as absent, so nothing is painted.
    EXPECT_EQ(GlintPlayer(GlintFile{.trees = {0}}.write()).decode(), Bytes(16, 0));
}

// A picture of 10 x 9 stored pixels holds 2 x 2 whole blocks, which one solid run fills.
TEST_F(GlintMovie, BlocksStayInPlaceInEveryLineMode) {
    const struct {
        const char* what;
        uint32_t flags;
        bool (*painted)(uint32_t row);
    } modes[] = {
        {"none", 0, [](uint32_t row) { return row < 8; }},
        {"interlaced", 2, [](uint32_t row) { return row < 16 && row % 2 == 0; }},
        {"doubled", 4, [](uint32_t row) { return row < 16; }},
        {"both bits, so none", 6, [](uint32_t row) { return row < 8; }},
    };
    for (const auto& mode : modes) {
        GlintPlayer movie(GlintFile{.width = 10, .height = 9, .flags = mode.flags}.write());
        ASSERT_TRUE(movie);
        const Bytes& picture = movie.decode();
        ASSERT_EQ(picture.size(), 10u * movie->header.height) << mode.what;
        Bytes expected(picture.size(), 0);
        for (uint32_t at = 0; at < expected.size(); at++) {
            // Columns 8 and 9 and the lines of the ninth stored row belong to no whole block and
            // keep the buffer's zeros.
            if (at % 10 < 8 && mode.painted(at / 10)) expected[at] = 5;
        }
        EXPECT_EQ(picture, expected) << mode.what;
    }
}

// In the second frame 0x41, 255 would copy entries 255 and 256, so it is dropped but still moves
// on by two. The copy of old entry 0 therefore lands in entry 2. The skips 0xFF and 0xFB then lead
// to 3 + 128 + 124 = 255, where a copy of two entries would run over the end. The third frame's
// chunk claims 2 * 4 bytes in a frame of four.
TEST_F(GlintMovie, PaletteCommandsPastTheLastEntryAreLeftOut) {
    const GlintFile file{.frames = {
                             paletteFrame({63, 32, 0, 1, 1, 1}),
                             paletteFrame({0x41, 255, 0x40, 0, 0xFF, 0xFB, 0x41, 0}),
                             {1, {2, 9, 9, 9}},
                         }};
    GlintPlayer movie(file.write());
    movie.advance();
    // Six-bit components are widened to eight: 63 becomes 255, 32 becomes 130 and 1 becomes 4.
    EXPECT_EQ(colorOf(movie, 0), (Color{255, 130, 0}));
    EXPECT_EQ(colorOf(movie, 1), (Color{4, 4, 4}));
    EXPECT_EQ(colorOf(movie, 2), (Color{255, 130, 0})) << "the command after a bad one";
    EXPECT_EQ(colorOf(movie, 255), (Color{0, 0, 0}));

    movie.advance();
    EXPECT_FALSE(movie->paletteChanged) << "a chunk that leaves its frame";
    EXPECT_EQ(colorOf(movie, 0), (Color{255, 130, 0}));
    EXPECT_EQ(movie.decode(), Bytes(16, 0));
    // Leaving the last of three frames leads back to the first, whose picture decodes again.
    movie.advance();
    EXPECT_EQ(movie.decode(), Bytes(16, 5));
}

TEST_F(GlintMovie, LoopsAndRewindsPreloadedAndThroughTheRing) {
    for (const size_t padding : {0, 3000, 20000}) {
        for (const uint32_t ring : {0, 1}) {
            SCOPED_TRACE(testing::Message() << padding << " bytes of padding, ring frame " << ring);
            GlintFile file{.flags = ring, .frames = {}};
            for (uint8_t i = 0; i < 4 + ring; i++) {
                // Frame i sets entry i + 1 alone.
                file.frames.push_back(paletteFrame({uint8_t(0x80 + i), 63, 0, 0}));
                // The lengths differ by four bytes from frame to frame, so frameBytes tells which
                // frame was really read.
                file.frames.back().data.resize(8 + padding + 4 * i);
            }
            GlintPlayer movie(file.write());
            movie.decode();
            movie.rewind();
            EXPECT_TRUE(movie->paletteChanged) << "a rewind at the first frame does nothing";
            // With a ring frame, index 4 takes the place of frame 0 when the movie loops, so index
            // 1 follows it. Without one, index 3 is followed by 0.
            for (const uint32_t index :
                 ring ? std::array{0, 1, 2, 3, 4, 1, 2} : std::array{0, 1, 2, 3, 0, 1, 2}) {
                ASSERT_EQ(movie->frameIndex, index);
                EXPECT_EQ(movie->frameBytes, 8 + padding + 4 * index);
                EXPECT_TRUE(movie->paletteChanged);
                EXPECT_EQ(colorOf(movie, index + 1)[0], 255);
                movie.decode();
                movie.advance();
            }
            EXPECT_EQ(colorOf(movie, 5)[0], ring ? 255 : 0);

            movie.rewind();
            EXPECT_EQ(movie->frameIndex, 0u);
            EXPECT_EQ(colorOf(movie, 1)[0], 255);
            EXPECT_EQ(colorOf(movie, 2)[0], 0) << "rebuilt from black";
            // Frame 1 is read here but not decoded, so the palette last delivered is still that of
            // frame 0, to which the rewind returns.
            movie.decode();
            movie.advance();
            movie.rewind();
            EXPECT_FALSE(movie->paletteChanged) << "it was the last one delivered";
            EXPECT_FALSE(movie->readError);
        }
    }
}

TEST_F(GlintMovie, AfterAShortReadOnlyTheIndexMoves) {
    const GlintFile::Frame frame = soundFrame({6004}, Bytes(6000, 9));
    Bytes file = GlintFile{.track0 = 0x40001F40, .frames = {frame, frame}}.bytes();
    // One byte less cuts the second frame short while the first stays whole.
    file.pop_back();
    writeFile("short.gln", file);
    GlintPlayer movie("short.gln");
    EXPECT_EQ(movie.sound(0), Bytes(6000, 9));
    movie.advance();
    EXPECT_TRUE(movie->readError);
    EXPECT_EQ(movie.sound(0), Bytes{});
    EXPECT_EQ(movie.decode(), Bytes(16, 0));
    movie.advance();
    movie.rewind();
    // Two advances have taken the index past both frames. It neither looped to 0 nor went back on
    // the rewind.
    EXPECT_EQ(movie->frameIndex, 2u);
}

TEST_F(GlintMovie, ByHandleItStartsAtThePositionAndLeavesTheHandleOpen) {
    const std::string path = vectorPath("glint-large-frames.gln");
    Bytes carrier = readFile(path);
    carrier.insert(carrier.begin(), 5001, 0xAA);
    writeFile("carrier", carrier);
    const os::FileHandle file = os::openFile("carrier", os::FileMode::Read);
    // At position 0 the handle points at filler. The seek that follows is counted from the start,
    // so it does not matter where the refused open left the position.
    EXPECT_FALSE(GlintOpen(file, GlintFromHandle));
    ASSERT_EQ(os::ZorFileSeek64(os::SeekFrom::Start, file, 5001), 5001u);
    {
        // The scope closes the movie before the handle is used again below.
        GlintPlayer inside(GlintOpen(file, GlintFromHandle));
        GlintPlayer plain(path);
        ASSERT_TRUE(inside);
        for (int i = 0; i < 15; i++, inside.advance(), plain.advance())
            EXPECT_EQ(inside.decode(), plain.decode());
    }
    EXPECT_EQ(os::fileSize(file), carrier.size());
    os::closeFile(file);
}

TEST_F(GlintMovie, SoundThatIsDamagedOrDoesNotFitIsLeftOut) {
    constexpr uint32_t Raw = 0x40001F40, Delta = 0xC0001F40, Delta16 = 0xE0001F40, Fft = 0xE8001F40;
    // The three header bits are, from the lowest, coded, stereo and 16 bits. The tree's single
    // delta of 1 takes no bits, so the samples run 254, 255 and then wrap to 0.
    const auto rising = [](uint32_t header) { return Bits().put(header, 3).byteTreeOf(1).put(254, 8); };
    const Bits treeless = Bits().put(1, 3).absentTree().put(254, 8);
    // The first sample is stored high byte first, 0x02FF. Adding 1 must carry into the high byte:
    // 0x0300, then 0x0301, of which a size of five bytes keeps the low half.
    const Bits rising16 = Bits().put(5, 3).byteTreeOf(1).byteTreeOf(0).put(2, 8).put(255, 8);
    const struct {
        const char* what;
        uint32_t word;
        GlintFile::Frame frame;
        size_t room;
        Bytes expected;
    } cases[] = {
        {"raw", Raw, soundFrame({8}, {1, 2, 3, 4}), 4, {1, 2, 3, 4}},
        {"raw without room", Raw, soundFrame({8}, {1, 2, 3, 4}), 3, {}},
        {"raw of no samples", Raw, soundFrame({4}), 9, {}},
        {"length below its own word", Raw, soundFrame({3, 0}), 9, {}},
        {"chunk leaves the frame", Raw, soundFrame({9}, {1, 2, 3, 4}), 9, {}},
        {"deltas", Delta, codedFrame(3, rising(1)), 3, {254, 255, 0}},
        {"deltas without room", Delta, codedFrame(3, rising(1)), 2, {}},
        {"size 0", Delta, codedFrame(0, rising(1)), 9, {}},
        {"size all ones", Delta, codedFrame(~0u, rising(1)), 9, {}},
        {"not coded", Delta, codedFrame(3, rising(0)), 9, {}},
        {"stereo on a mono track", Delta, codedFrame(2, rising(3)), 9, {}},
        {"16 bits on an 8-bit track", Delta, codedFrame(4, rising16), 9, {}},
        {"one sample needs no tree", Delta, codedFrame(1, treeless), 9, {254}},
        {"two samples do", Delta, codedFrame(2, treeless), 9, {}},
        {"carry, and half a sample", Delta16, codedFrame(5, rising16), 5, {255, 2, 0, 3, 1}},
        {"a whole audio frame", Fft, codedFrame(2, Bits()), 960, Bytes(960, 0)},
        {"no room for it", Fft, codedFrame(2, Bits()), 959, {}},
    };
    for (const auto& chunk : cases) {
        GlintPlayer movie(GlintFile{.track0 = chunk.word, .frames = {chunk.frame}}.write());
        EXPECT_EQ(movie.sound(0, chunk.room), chunk.expected) << chunk.what;
        // Reading does not use up the chunk, so a second call gives the same bytes.
        EXPECT_EQ(movie.sound(0, chunk.room), chunk.expected) << chunk.what << ", read again";
        EXPECT_EQ(movie.sound(1), Bytes{});
    }
}

}  // namespace
