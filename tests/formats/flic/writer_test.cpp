/*
 * Checks the FLIC writer in two ways: small pictures are compared byte by byte with the chunks
 * they should make, and random sequences are read back through ZorFlic. Frames go in between
 * ZorOFlicCreate and ZorOFlicClose, then framesOf cuts the closed file into one map of chunks for
 * each frame, and chunksFor wraps that path for a single change. longestPackets parses chunk data
 * by itself, to show that the random sequences do reach the packets' limits.
 */
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "formats/flic/sequence.h"

namespace {

using namespace test;

using FlicWriter = InScratchDirectory;
using Chunks = std::map<uint32_t, Bytes>;  // by type

// Reads a little-endian number from its last byte down, so the bytes 12 AF give 0xAF12. Past the
// end of the file, at() throws.
uint32_t numberAt(const Bytes& file, size_t offset, size_t bytes = 4) {
    uint32_t value = 0;
    while (bytes-- > 0) value = value << 8 | file.at(offset + bytes);
    return value;
}

std::vector<Chunks> framesOf(const Bytes& file) {
    std::vector<Chunks> frames;
    // Frames start after the 128-byte header. The size at the start of each one includes its own
    // 16-byte header, so it also tells where the next begins.
    for (size_t at = 128; at < file.size();) {
        const size_t end = at + numberAt(file, at);
        EXPECT_EQ(numberAt(file, at + 4, 2), 0xF1FAu);
        Chunks& chunks = frames.emplace_back();
        const uint32_t count = numberAt(file, at + 6, 2);
        // The count is held against the size of the map, so this relies on a frame never having
        // two chunks of one type.
        for (at += 16; chunks.size() < count; at += numberAt(file, at)) {
            // A chunk's size takes in its own six bytes of size and type, which are left out of
            // the data.
            chunks[numberAt(file, at + 4, 2)] = Bytes(&file[at] + 6, &file[at] + numberAt(file, at));
        }
        EXPECT_EQ(at, end);
    }
    return frames;
}

// The chunks that turn before, if there is one, into after.
Chunks chunksFor(uint32_t width, const Bytes& before, const Bytes& after) {
    ZorOFlic* flic = ZorOFlicCreate("out", width, uint32_t(after.size() / width), 50);
    if (!before.empty()) ZorOFlicPutNext(flic, before.data(), nullptr);
    ZorOFlicPutNext(flic, after.data(), nullptr);
    ZorOFlicClose(flic);
    // The writer adds a ring frame at the close, so the wanted frame is taken by its index and not
    // as the last one.
    return framesOf(readFile("out.flc")).at(before.empty() ? 0 : 1);
}

// The packets of a chunk whose skip or count is as large as its format allows, as "TYPE skip|run|literal".
std::set<std::string> longestPackets(uint32_t type, const Bytes& data, uint32_t width, uint32_t height) {
    std::set<std::string> found;
    size_t at = 0;
    const auto byte = [&] { return data.at(at++); };
    const auto word = [&] { return uint32_t(byte() | byte() << 8); };
    const auto note = [&](bool longest, const char* kind) {
        if (longest) found.insert(std::to_string(type) + " " + kind);
    };
    // Delta packets: a skip byte and a signed count of units; negative repeats one unit.
    const auto deltaPackets = [&](uint32_t packets, uint32_t unit, uint32_t longestSkip) {
        for (; packets > 0; packets--) {
            note(byte() == longestSkip, "skip");
            const int count = int8_t(byte());
            note(count == 127, "literal");
            note(count == -127, "run");
            // A run stores its unit once whatever its count, while a literal stores count units.
            at += count < 0 ? unit : count * unit;
        }
    };
    if (type == 4) {
        for (uint32_t packets = word(); packets > 0; packets--) {
            byte();
            const uint32_t count = byte();
            // A count of 0 stands for all 256 colors, as a byte cannot hold that number.
            note(count == 0, "all");
            at += (count == 0 ? 256 : count) * 3;
        }
    } else if (type == 7) {
        for (uint32_t records = word(); records > 0; records--) {
            uint32_t control = word();
            while (control >= 0xC000) control = word();
            if (control & 0x8000) control = word();  // the last pixel of an odd width
            // A skip counts pixels though the units are words, so the longest even one is 254.
            deltaPackets(control, 2, 254);
        }
    } else if (type == 12) {
        word();
        for (uint32_t rows = word(); rows > 0; rows--) deltaPackets(byte(), 1, 255);
    } else if (type == 15) {
        for (uint32_t y = 0; y < height; y++) {
            // The packet count of a row is ignored: the row ends when its pixels add up to the
            // width.
            byte();
            for (uint32_t x = 0; x < width;) {
                // The signs are the reverse of those in delta packets: a positive count repeats
                // one byte and a negative one precedes literal bytes.
                const int count = int8_t(byte());
                note(count == 127, "run");
                note(count == -127, "literal");
                x += std::abs(count);
                at += count < 0 ? -count : 1;
            }
        }
    }
    // Raw pixels have no packets, so nothing is consumed for type 16; the others must end exactly
    // at their last byte.
    EXPECT_EQ(at, type == 16 ? 0 : data.size()) << "chunk " << type;
    return found;
}

Bytes zerosWith(size_t size, const std::map<size_t, Bytes>& pieces) {
    Bytes bytes(size);
    for (const auto& [at, piece] : pieces) std::ranges::copy(piece, bytes.begin() + at);
    return bytes;
}

TEST_F(FlicWriter, RefusesSizesThatTheFormatCannotHold) {
    for (const auto& [width, height] : {std::pair{319, 200}, {0, 2}, {2, 0}, {8194, 2}, {2, 8193}}) {
        EXPECT_FALSE(ZorOFlicCreate("out", width, height, 50)) << width << " x " << height;
    }
    // A refused size must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists("out.flc"));
    EXPECT_FALSE(ZorOFlicCreate("nowhere/out", 2, 2, 50));
}

TEST_F(FlicWriter, CompletesTheHeaderAndAddsTheRingFrame) {
    // A negative speed is kept in full in the word at 26, while the speed field gets it divided by
    // 100: -3336 becomes -33. Only 320 x 200 has pixels that are not square, 6 to 5.
    const struct {
        uint32_t width, height;
        int32_t speed, speedField, creator;
        uint32_t aspect;
    } cases[] = {{320, 200, 66, 66, 0, 0x50006}, {6, 2, -3336, -33, -3336, 0x10001}};
    for (const auto& [width, height, speed, speedField, creator, aspect] : cases) {
        ZorOFlic* flic = ZorOFlicCreate("out", width, height, speed);
        const Bytes pixels(width * height, 1);
        RgbPalette palette{{{1, 2, 3}}};
        EXPECT_EQ(ZorOFlicPutNext(flic, pixels.data(), &palette), 1);
        // The size between the first two frames is where the second one starts, which the header
        // must repeat at offset 84.
        const uint32_t frame2Offset = uint32_t(ZorFileSize(flic->file));
        ZorOFlicPutNext(flic, pixels.data(), &palette);
        palette.colors[10].g = palette.colors[255].b = 9;
        ZorOFlicPutNext(flic, pixels.data(), &palette);
        const uint32_t size = ZorOFlicClose(flic);

        const Bytes file = readFile("out.flc");
        EXPECT_EQ(size, file.size());
        Bytes header;
        // The word 0x3AF12 holds the type 0xAF12 and a count of 3: the ring frame is not counted.
        for (const uint32_t word : {size, 0x3AF12u, height << 16 | width, 0x30008u, uint32_t(speedField)})
            put32(header, word);
        for (const auto& [at, word] : std::map<size_t, uint32_t>{
                 {26, creator}, {38, aspect}, {80, 128}, {84, frame2Offset}, {124, 0}}) {
            // Growing the header fills the gaps with zeros. This needs the offsets in ascending
            // order, which the map gives, or fields would be cut off again.
            header.resize(at);
            put32(header, word);
        }
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), header);

        const std::vector<Chunks> frames = framesOf(file);
        ASSERT_EQ(frames.size(), 4u);
        // The first palette is stored whole: 2 bytes for the packet count, 2 for skip and count,
        // and 768 of colors make 772.
        EXPECT_EQ(frames[0].at(4), zerosWith(772, {{0, {1, 0, 0, 0, 1, 2, 3}}}));
        EXPECT_EQ(frames[1], Chunks{});
        // The second skip starts after the color just stored: 10 + 1 + 244 = 255.
        EXPECT_EQ(frames[2], (Chunks{{4, {2, 0, 10, 1, 0, 9, 0, 244, 1, 0, 0, 9}}}));
        // The ring frame leads back to the first frame, so both changed colors return to 0.
        EXPECT_EQ(frames[3], (Chunks{{4, {2, 0, 10, 1, 0, 0, 0, 244, 1, 0, 0, 0}}}));
    }
}

TEST_F(FlicWriter, ChoosesRunsOnlyWhenTheyAreSmaller) {
    // The 128 zeros exceed the longest run of 127, so the last of them joins the 1 in a literal of
    // two, 0xFE.
    EXPECT_EQ(chunksFor(134, {}, zerosWith(134, {{128, {1, 2, 2, 3, 4, 4}}})),
              (Chunks{{15, {0, 127, 0, 0xFE, 0, 1, 2, 2, 0xFF, 3, 2, 4}}}));
    // Runs would also take 6 bytes here, 1 + 2 + 3, and a tie goes to the raw chunk.
    EXPECT_EQ(chunksFor(6, {}, {1, 1, 1, 1, 2, 3}), (Chunks{{16, {1, 1, 1, 1, 2, 3}}}));
    EXPECT_EQ(chunksFor(6, Bytes(6, 0), Bytes(6, 1)), (Chunks{{15, {0, 6, 1}}}));
}

TEST_F(FlicWriter, MakesWordDeltaPackets) {
    // Row 2: a literal that bridges one unchanged word and gives way to a run, a skip, and a last word.
    const Bytes after = zerosWith(
        300 * 5, {{602, {1, 2, 0, 0, 3, 4, 5, 6, 5, 6, 5, 6, 0, 0, 0, 0, 7, 0}}, {900 + 298, {8, 9}}});
    // The counts are in words, so 0xFD, or -3, gives 5, 6 three times. Row 3 reaches pixel 298 as
    // 254 + 2 + 42, where the 2 is a packet that repeats an unchanged word.
    const Bytes expected = {
        2, 0, 0xFE, 0xFF,                                                      // two records, two rows down
        3, 0, 2,    3,    1, 2, 0,  0,    3, 4, 0, 0xFD, 5, 6, 4, 0xFF, 7, 0,  // row 2
        2, 0, 254,  0xFF, 0, 0, 42, 0xFF, 8, 9,                                // row 3: too far for one skip
    };
    EXPECT_EQ(chunksFor(300, Bytes(after.size(), 0), after), (Chunks{{7, expected}}));
}

TEST_F(FlicWriter, MakesByteDeltaPacketsAt320By200) {
    const Bytes after =
        zerosWith(64000, {{320 * 5 + 1, {1, 0, 0, 0, 2, 3, 3, 3, 3, 3, 4}}, {320 * 7 + 9, {5}}});
    // The chunk starts at row 5 and covers three rows. Row 6 has no change but still needs its
    // packet count of 0, as rows cannot be skipped once the chunk has begun.
    const Bytes expected = {5, 0, 3, 0, 3, 1, 5, 1, 0, 0, 0, 2, 0, 0xFB, 3, 0, 1, 4, 0, 1, 9, 1, 5};
    EXPECT_EQ(chunksFor(320, Bytes(after.size(), 0), after), (Chunks{{12, expected}}));
}

TEST_F(FlicWriter, RandomSequencesReadBack) {
    constexpr uint32_t Frames = 32;
    std::set<uint32_t> types;
    std::set<std::string> longest;
    for (const auto& [width, height] :
         {std::pair{320u, 200u}, {1030u, 19u}, {254u, 9u}, {6u, 700u}, {2u, 1u}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        std::vector<FrameSequence> written;
        FrameSequence sequence(width, height);
        ZorOFlic* out = ZorOFlicCreate("out.flc", width, height, -3336);
        while (written.size() < Frames) {
            sequence.next();
            // The whole sequence is copied, so each entry keeps the pixels and palette of its own
            // frame.
            written.push_back(sequence);
            ASSERT_EQ(ZorOFlicPutNext(out, sequence.pixels.data(), &sequence.palette), 1);
        }
        ASSERT_NE(ZorOFlicClose(out), 0u);

        // With one more frame in the header, the reader plays the ring frame too.
        Bytes file = readFile("out.flc");
        file[6]++;
        writeFile("out.flc", file);
        for (const Chunks& chunks : framesOf(file)) {
            for (const auto& [type, data] : chunks) {
                types.insert(type);
                longest.merge(longestPackets(type, data, width, height));
            }
        }

        const std::unique_ptr<ZorFlic, decltype(&ZorFlicClose)> in(ZorFlicOpen("out"), ZorFlicClose);
        EXPECT_EQ(in->period, -3336);
        Bytes picture(in->pitch * in->rows);
        for (uint32_t frame = 0; frame <= Frames; frame++) {
            // The frame after the last wraps round to written[0], which checks that the ring frame
            // restores the first picture and palette.
            const FrameSequence& expected = written[frame % Frames];
            ZorFlicGetNext(in.get(), picture.data());
            ASSERT_EQ(std::memcmp(&in->palette, &expected.palette, sizeof in->palette), 0) << frame;
            for (uint32_t y = 0; y < height; y++) {
                // Rows are compared one by one because the reader's pitch may exceed the width.
                ASSERT_EQ(std::memcmp(&picture[y * in->pitch], &expected.pixels[y * width], width), 0)
                    << frame;
            }
        }
    }
    EXPECT_EQ(types, (std::set<uint32_t>{4, 7, 12, 15, 16}));
    // If an entry is absent, the sequences have stopped reaching that limit, even when every frame
    // reads back well.
    EXPECT_EQ(longest, (std::set<std::string>{"4 all", "7 skip", "7 run", "7 literal", "12 skip", "12 run",
                                              "12 literal", "15 run", "15 literal"}));
}

TEST_F(FlicWriter, RefusesFrame65536) {
    ZorOFlic* flic = ZorOFlicCreate("out", 2, 1, 50);
    const Bytes pixels(2);
    // The header counts frames in 16 bits, so 65535 is the most it can hold. The frame after that
    // is refused and sets the error, yet the close still leaves the right count.
    for (uint32_t frame = 1; frame < 65536; frame++)
        ASSERT_EQ(ZorOFlicPutNext(flic, pixels.data(), nullptr), 1);
    EXPECT_EQ(ZorOFlicPutNext(flic, pixels.data(), nullptr), 0);
    EXPECT_EQ(flic->error, 1u);
    ZorOFlicClose(flic);
    EXPECT_EQ(numberAt(readFile("out.flc"), 6, 2), 65535u);
}

}  // namespace
