/*
 * Exercises the buffered file through its C interface, mostly on a file "f" in a scratch
 * directory. The tests compare what calls return, what the record's fields hold and what is on
 * disk after closing. Long random sequences run against a simple model in memory, and short cases
 * pin down the edges: the end of the file, bit positions, failed writes and refused names.
 */
#include <cstddef>
#include <random>

#include "support/files.h"
#include "support/host.h"
#include "zorutil/zorfile.h"

namespace {

using test::Bytes;

class BufferedFile : public test::InScratchDirectory {
protected:
    static ZorFile* openWith(const Bytes& bytes, uint32_t mode = ZorFileReadOnly, int32_t bufferSize = 0) {
        test::writeFile("f", bytes);
        return ZorFileOpen(bufferSize, "f", mode);
    }

    // Closing comes first, because buffered bytes and unfinished bits may not be on disk before
    // that.
    static Bytes closeAndRead(ZorFile* file) {
        ZorFileClose(file);
        return test::readFile("f");
    }
};

// Hosts read the record's fields, so each keeps its place: words of 4 bytes, pointers and handles of the
// build's size, the 64-bit positions on multiples of 8.
TEST(BufferedFileRecord, KeepsItsFieldsInOrderAndWidth) {
    const bool wide = sizeof(void*) == 8;
    const std::pair<size_t, size_t> fields[] = {
        {offsetof(ZorFile, handle), 0},
        {offsetof(ZorFile, writeError), wide ? 8 : 4},
        {offsetof(ZorFile, name), wide ? 12 : 8},
        {offsetof(ZorFile, rawBuffer), wide ? 272 : 268},
        {offsetof(ZorFile, buffer), wide ? 280 : 272},
        {offsetof(ZorFile, capacity), wide ? 288 : 276},
        {offsetof(ZorFile, end), wide ? 292 : 280},
        {offsetof(ZorFile, cursor), wide ? 296 : 284},
        {offsetof(ZorFile, systemPosition), wide ? 304 : 288},
        {offsetof(ZorFile, cachedSize), wide ? 312 : 296},
        {offsetof(ZorFile, pendingBits), wide ? 320 : 304},
        {offsetof(ZorFile, accumulator), wide ? 324 : 308},
        {offsetof(ZorFile, writing), wide ? 328 : 312},
    };
    for (size_t i = 0; i < std::size(fields); i++)
        EXPECT_EQ(fields[i].first, fields[i].second) << "field " << i;
    // Offsets alone would not notice a narrower field whose place is filled up by padding, so
    // these widths are checked too.
    EXPECT_EQ(sizeof(ZorFile{}.name), 260u);
    EXPECT_EQ(sizeof(ZorFile{}.systemPosition) + sizeof(ZorFile{}.cachedSize), 16u);
}

TEST_F(BufferedFile, RefusesNamesThatItCannotOpenAsGiven) {
    const test::RecordingProfiler profiler;
    EXPECT_EQ(ZorFileOpen(0, nullptr, ZorFileReadOnly), nullptr);
    // Opening for reading and writing does not create a missing file, as the empty directory below
    // confirms.
    EXPECT_EQ(ZorFileOpen(0, "missing", ZorFileReadWrite), nullptr);
    std::string longName;  // cut to 259 bytes it would name the file "a"
    while (longName.size() < 258) longName += ".\\";
    // The prefix has 258 characters, so the full name has 260, one more than fits beside the
    // terminator in the record's 260 bytes. It must be refused, not shortened.
    EXPECT_EQ(ZorFileCreate(0, (longName + "ab").c_str()), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty("."));
    // A refused open gives back whatever it had allocated.
    EXPECT_EQ(profiler.liveBlocks(), 0u);
}

TEST_F(BufferedFile, BufferComesAtOpenOrAtFirstUseUnderItsTag) {
    // Size 0 allocates the buffer at open, and any other size here leaves it to the first read or
    // write. 100 is raised to 4096 and -8192 counts as 8192. The order of the cases matters: the
    // last two read the 7 that the earlier ones wrote.
    const struct {
        bool create;
        int32_t bufferSize;
        uint32_t capacity, recordLine, bufferLine;
    } cases[] = {{true, 0, 4096, 76, 86},
                 {true, 100, 4096, 76, 478},
                 {false, 0, 4096, 29, 40},
                 {false, -8192, 8192, 29, 302}};
    for (const auto& c : cases) {
        const test::RecordingProfiler profiler;
        ZorFile* file =
            c.create ? ZorFileCreate(c.bufferSize, "f") : ZorFileOpen(c.bufferSize, "f", ZorFileReadOnly);
        EXPECT_EQ(file->buffer != nullptr, c.bufferSize == 0);
        EXPECT_EQ(c.create ? ZorFilePut8(file, 7) : ZorFileGet8(file), 7);
        EXPECT_EQ(file->capacity, c.capacity);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(file->buffer) % 4096, 0u);
        ZorFileClose(file);

        const auto blocks = profiler.calls(test::Slot::Allocated);
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].file, "zorfile");
        EXPECT_EQ(blocks[0].line, c.recordLine);
        EXPECT_EQ(blocks[1].line, c.bufferLine);
        // The extra 4095 bytes let the start move up to a multiple of 4096 wherever the block
        // lies.
        EXPECT_EQ(blocks[1].number, c.capacity + 4095);
    }
}

// A buffer of 2 GB is never granted, so the last case runs unbuffered.
TEST_F(BufferedFile, RandomReadsWritesAndMovesMatchAnArray) {
    for (const int32_t bufferSize : {0, 5000, INT32_MIN}) {
        std::mt19937 random(1);
        Bytes model = test::randomBytes(10000, 2);
        ZorFile* file = openWith(model, ZorFileReadWrite, bufferSize);
        size_t at = 0;
        for (int step = 0; step < 600; step++) {
            // Most pieces are under 20 bytes and stay within a buffer, while every eighth may
            // reach 8999 and exceed it.
            Bytes piece = test::randomBytes(random() % (step % 8 ? 20 : 9000), random());
            if (const uint32_t action = random() % 3; action == 0) {
                // A read stops at the end of the file and returns only what was there.
                const size_t there = std::min(piece.size(), model.size() - at);
                ASSERT_EQ(ZorFileGet(file, piece.data(), piece.size()), there);
                ASSERT_TRUE(std::equal(piece.data(), piece.data() + there, model.data() + at));
                at += there;
            } else if (action == 1) {
                ASSERT_EQ(ZorFilePut(file, piece.data(), piece.size()), piece.size());
                // A write inside the file overwrites, and only one that passes the end makes it
                // longer.
                model.resize(std::max(model.size(), at + piece.size()));
                std::copy(piece.begin(), piece.end(), model.data() + at);
                at += piece.size();
            } else {
                // About a quarter of the moves go exactly to the end. The model is never empty, so
                // the remainder is defined.
                const size_t target = random() % 4 ? random() % model.size() : model.size();
                // ZorFileSetPos returns the position before the move.
                ASSERT_EQ(ZorFileSetPos(file, target), at);
                at = target;
            }
            ASSERT_EQ(ZorFileGetPos(file), at);
            ASSERT_EQ(ZorFileSize(file), model.size());
            ASSERT_EQ(ZorFileAtEnd(file), at == model.size());
        }
        EXPECT_EQ(file->writeError, 0u);
        EXPECT_EQ(closeAndRead(file), model);
    }
}

TEST_F(BufferedFile, MovesInsideTheBufferAndBeyondTheEnd) {
    Bytes bytes = test::randomBytes(5000, 3);
    ZorFile* file = openWith(bytes);
    ZorFileGetNB(file, Bytes(100).data(), 100);
    EXPECT_TRUE(ZorFileIsInBuffer(file, 10));
    // The first fill took bytes 0 to 4095, so 4096 is the first position outside.
    EXPECT_FALSE(ZorFileIsInBuffer(file, 4096));
    ZorFileSetPos(file, 10);
    // The move back stayed within the buffer, so the system's own position did not change.
    EXPECT_EQ(file->systemPosition, 4096u);
    EXPECT_EQ(ZorFileGet16(file), bytes[10] | bytes[11] << 8);

    EXPECT_EQ(ZorFileSize(file), 5000u);
    // The position needs more than 32 bits. Reading there gives 0 and does not advance, as the
    // next move's return value shows.
    ZorFileSetPos(file, 5ull << 32);
    EXPECT_EQ(ZorFileGet32(file), 0u);
    EXPECT_EQ(ZorFileSetPos(file, 0), 5ull << 32);
    EXPECT_EQ(ZorFileSize(file), 5000u) << "a move alone does not grow the file";
    ZorFileClose(file);
}

TEST_F(BufferedFile, FieldsOfEveryWidthFormOneBitStream) {
    std::mt19937 random(4);
    std::vector<std::pair<uint32_t, uint32_t>> fields;
    Bytes expected;
    size_t bits = 0;
    ZorFile* file = ZorFileCreate(1, "f");
    for (int i = 0; i < 3000; i++) {
        const uint32_t width = random() % 32 + 1;
        const uint32_t value = random();
        // Only the low bits of the value belong to the field, while the call below gets all of
        // them and has to ignore the rest.
        fields.emplace_back(width, value & (0xFFFFFFFF >> (32 - width)));
        // Some 16-bit fields go through ZorFilePut16, which must continue at the current bit and
        // not at the next byte.
        if (width == 16 && i % 2) {
            ZorFilePut16(file, uint16_t(value));
        } else {
            // Adding 32 to the width on odd steps must change nothing. The result is the value
            // without its whole bytes, value >> 8 for 13 bits, but the full value when the width
            // is a multiple of 8.
            ASSERT_EQ(ZorFilePutBits(file, value, width + i % 2 * 32),
                      width % 8 ? value >> (width & 24) : value);
        }
        for (uint32_t bit = 0; bit < width; bit++, bits++) {
            if (bits % 8 == 0) expected.push_back(0);
            // The lowest bit of a field comes first and fills each byte from its lowest bit.
            expected.back() |= uint8_t((value >> bit & 1) << bits % 8);
        }
        ASSERT_EQ(ZorFileBitPos(file), bits % 8);
        // The position counts whole bytes only; ZorFileBitPos has the bits beyond them.
        ASSERT_EQ(ZorFileGetPos(file), bits / 8);
    }
    ZorFileSetPos(file, 0);
    for (const auto& [width, value] : fields) {
        // A width of 0 reads nothing and must not disturb the fields around it.
        ASSERT_EQ(ZorFileGetBits(file, 0), 0u);
        ASSERT_EQ(width == 32 ? ZorFileGet32(file) : ZorFileGetBits(file, width), value);
    }
    EXPECT_EQ(closeAndRead(file), expected);
}

TEST_F(BufferedFile, BitsBeyondTheEndAreZeros) {
    for (const uint32_t width : {7u, 8u, 21u, 32u}) {
        ZorFile* file = openWith({0xFF});
        EXPECT_EQ(ZorFileGetBits(file, 3), 7u);
        // Five ones remain, so each of these widths gives 0x1F with zeros above.
        EXPECT_EQ(ZorFileGetBits(file, width), 0x1Fu);
        EXPECT_EQ(ZorFileGetBits(file, width), 0u);
        EXPECT_TRUE(ZorFileAtEnd(file));
        ZorFileClose(file);
    }
}

TEST_F(BufferedFile, BitsWrittenAfterReadingAreKept) {
    ZorFile* file = openWith({1, 2, 3}, ZorFileReadWrite);
    ZorFileGet8(file);
    ZorFilePutBits(file, 5, 3);
    ZorFilePutBits(file, 1, 1);
    // The fields 5 and 1 form 1101 in binary, 0x0D. The rest of that byte is written as zeros, and
    // the third byte survives.
    EXPECT_EQ(closeAndRead(file), (Bytes{1, 0x0D, 3}));
}

TEST_F(BufferedFile, AlignSkipsWhatExistsAndPadsTheRest) {
    ZorFile* file = openWith({1, 2, 3, 4, 5, 6}, ZorFileReadWrite);
    ZorFileGetBits(file, 3);
    ZorFileAlign(file, 0);
    // A unit of 0 leaves even the bit position alone.
    EXPECT_EQ(ZorFileBitPos(file), 3u);
    // From inside byte 0, unit 5 leads to 5 and unit 4 then to 8, past the 6 existing bytes, so
    // two zeros are added. Aligning again at 8 does nothing.
    for (const auto& [unit, position] : {std::pair(5u, 5u), {4, 8}, {4, 8}}) {
        ZorFileAlign(file, unit);
        EXPECT_EQ(ZorFileGetPos(file), position);
    }
    EXPECT_EQ(closeAndRead(file), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
}

TEST_F(BufferedFile, LinesLoseTheirEndsAndLongOnesComeInPieces) {
    // The size includes the terminator, so size 2 gives one character at a time, and the carriage
    // return and the line feed each yield an empty piece. Size 0 leaves the caller's "?"
    // untouched.
    const std::pair<uint32_t, std::string> cases[] = {
        {100, "ab|cd||||||"}, {2, "a|b|||c|d||"}, {0, "?|?|?|?|?|?|?|"}};
    for (const auto& [size, expected] : cases) {
        ZorFile* file = openWith({'a', 'b', '\r', '\n', 'c', 'd'});
        std::string lines;
        for (int i = 0; i < 7; i++) {
            char line[100] = "?";
            lines += std::string(ZorFileGetLine(file, line, size)) + "|";
        }
        EXPECT_EQ(lines, expected);
        ZorFileClose(file);
    }
}

TEST_F(BufferedFile, AFailedWriteIsRemembered) {
    ZorFile* file = openWith({1});
    // The file is open for reading only, yet the put reports 2 bytes because they only go into the
    // buffer. The failure shows at the flush, in writeError, and the file keeps its content.
    EXPECT_EQ(ZorFilePut(file, "ab", 2), 2u);
    ZorFileFlush(file, 1);
    EXPECT_EQ(file->writeError, 1u);
    EXPECT_EQ(closeAndRead(file), Bytes{1});
}

TEST_F(BufferedFile, OperationsByName) {
    // Each call appends to the file and adds no line end.
    LogString("log", "one");
    LogString("log", "two");
    EXPECT_EQ(test::readText("log"), "onetwo");
    EXPECT_EQ(zorfilesize("log"), 6u);

    ZorFile* file = ZorFileCreateWithRead(0, "other");
    char name[260];
    EXPECT_STREQ(ZorFileGetName(file, name), "other");
    EXPECT_STREQ(name, "other");
    ZorFilePut8(file, 1);
    ZorFileSetTime(file, 0x01D00000);
    EXPECT_EQ(ZorFileGetTime(file), 0x01D00000u);
    ZorFileClose(file);

    // The new name comes first. The result is 2 while the new name is taken, 0 on success and 1
    // once the old file no longer exists.
    EXPECT_EQ(ZorFileRename("other", "log"), 2u);
    EXPECT_EQ(ZorFileRename("moved", "log"), 0u);
    EXPECT_EQ(ZorFileRename("again", "log"), 1u);
    // A missing file has size 0, the same as an empty one.
    EXPECT_EQ(zorfilesize("log"), 0u);
    EXPECT_EQ(ZorFileErase("moved"), 0u);
    EXPECT_EQ(ZorFileErase("moved"), 1u);
}

}  // namespace
