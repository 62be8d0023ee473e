/*
 * Checks how a movie is opened: which headers and tables are refused and with what message, where
 * the data may come from, and how flags, scale modes, plane sizes and the frame rate are settled.
 * Most tests build a file with TestMovie, change a few header fields and compare the opened
 * instance with a table of expected values. Damaged files are opened both by name and from memory,
 * and must give the same message either way. Tests that use files rely on the scratch directory of
 * the fixture.
 */
#include "builder.h"
#include "os/file.h"

namespace zor::vesk {
namespace {

class VeskOpen : public test::InScratchDirectory {};

TEST_F(VeskOpen, RefusesDamagedHeadersAndTables) {
    // Indexes of 32-bit words in the file. The offsets follow directly at byte 44, as these movies
    // have neither extra header words nor tracks.
    enum Word {
        Signature,
        Size,
        Frames,
        Largest,
        Entries,
        Width,
        Height,
        Rate,
        Scale,
        Flags,
        Tracks,
        Offsets
    };
    const char* const corrupt = "The file has a corrupt header.";
    const char* const badFrames = "This file has bad frame size data.";
    // The unchanged file has 360 bytes and a size word of 352, so a largest frame of 353 is one
    // too many, and 29 tracks would need 29 * 12 + 16 = 364 bytes of tables. Some cases change a
    // second word so that another check does not strike first: the size of 5000000 makes room for
    // the table entries, and the largest frame of 200 admits the frames that moved offsets make
    // longer. Adding 8 to 0xFFFFFFF8 would wrap to 0.
    const struct {
        std::vector<std::pair<int, u32>> changes;
        const char* error;
    } cases[] = {
        {{{Signature, fourCc("VSKe")}}, "Not a Vesk file."},
        {{{Signature, fourCc("VSKj")}}, "Not a Vesk file."},
        {{{Signature, fourCc("QV2k")}}, "Not a Vesk file."},
        {{{Frames, 0}}, "The file doesn't contain any compressed frames yet."},
        {{{Frames, 4}}, corrupt},
        {{{Size, 5000000}, {Entries, 1000001}}, corrupt},
        {{{Size, 5000000}, {Entries, 1000000}}, "Error reading Vesk header."},
        {{{Size, 5000000}, {Tracks, 257}}, corrupt},
        {{{Size, 0xFFFFFFF8}}, corrupt},
        {{{Tracks, 29}}, corrupt},
        {{{Largest, 353}}, corrupt},
        {{{Width, 0}}, corrupt},
        {{{Height, 0}}, corrupt},
        {{{Width, 32768}}, corrupt},
        {{{Height, 32768}}, corrupt},
        {{{Rate, 0}}, corrupt},
        {{{Scale, 0}}, corrupt},
        {{{Width, 32767}, {Height, 32767}}, "Out of memory."},
        {{{Largest, 99}}, badFrames},
        {{{Largest, 200}, {Offsets + 2, 160}}, badFrames},
        {{{Largest, 200}, {Offsets + 2, 161}}, ""},  // the key bit makes the difference
        {{{Largest, 200}, {Offsets + 3, 362}}, badFrames},
        {{{Rate, 0xFFFFFFFF}}, ""},
    };
    for (const auto& [changes, error] : cases) {
        SCOPED_TRACE(testing::PrintToString(changes));
        test::Bytes bytes = TestMovie().bytes();  // 360 bytes, with frames at 60, 160 and 260
        for (const auto& [word, value] : changes) storeLe(&bytes[word * 4], value);
        test::writeFile("movie.vsk", bytes);
        // An empty message stands for a movie that opens. It also shows that the error of the case
        // before is gone.
        EXPECT_EQ(OwnedMovie(VeskMovieOpen("movie.vsk", OpenNoReaderThread)) != nullptr, *error == '\0');
        EXPECT_STREQ(lastError(), error);
        EXPECT_EQ(openImage(bytes, 0) != nullptr, *error == '\0');
        EXPECT_STREQ(lastError(), error);
    }
}

TEST_F(VeskOpen, TellsWhyThereIsNoFile) {
    EXPECT_FALSE(VeskMovieOpen("missing.vsk", 0));
    EXPECT_STREQ(lastError(), "Error opening file.");

    // The signature is right, but the file ends before the rest of the header.
    test::writeText("short.vsk", "VSKi");
    EXPECT_FALSE(VeskMovieOpen("short.vsk", 0));
    EXPECT_STREQ(lastError(), "Not a Vesk file.");

    // The comma records the message and then returns false. Opening has to keep the installer's
    // message and not put its own in its place.
    const auto refuse = [](VeskFile&, const void*, u32) { return VeskRecordError("No disc."), false; };
    EXPECT_FALSE(VeskMovieOpen("short.vsk", OpenIoInstaller, {.installer = refuse}));
    EXPECT_STREQ(lastError(), "No disc.");
}

// With this signature and flag, 12 extra bytes lie between the header and the tables. The spare
// entries put unused words between the frame table and the frames.
TEST_F(VeskOpen, FindsTheTablesBehindTheExtraHeaderFromEverySource) {
    TestMovie made;
    made.header.signature = fourCc("QV2i");
    made.header.flags = 0x02000000;
    made.spareEntries = 2;
    made.tracks = {{11, 12, 13}, {21, 22, 23}};
    const test::Bytes bytes = made.bytes();
    // Makes sure that the builder did insert the extra words, without which the test would prove
    // nothing.
    ASSERT_EQ(loadLe<u32>(&bytes[44 + 12]), 11u);
    test::writeFile("movie.vsk", bytes);

    const u32 sources[] = {OpenNoReaderThread, OpenNoReaderThread | OpenNoRingFill, OpenPreload,
                           OpenFromMemory};
    for (const u32 flags : sources) {
        const void* const source =
            flags == OpenFromMemory ? static_cast<const void*>(bytes.data()) : "movie.vsk";
        const OwnedMovie movie(VeskMovieOpen(source, flags));
        ASSERT_TRUE(movie) << lastError();
        // Each of these sources ends up without a reader thread, whether the caller asked for that
        // or not.
        EXPECT_EQ(movie->flags, flags | OpenNoReaderThread);
        ASSERT_EQ(movie->trackCount, 2u);
        // One value from each table, of either track, so that tables read row by row would be
        // noticed: in the file they are 11, 21, 12, 22, 13, 23.
        EXPECT_EQ(std::tuple(movie->largestChunks[1], movie->trackWords[0], movie->trackIds[1]),
                  std::tuple(21u, 12u, 23u));
        // Five of three frames, so playing also goes back to the start.
        EXPECT_TRUE(plays(movie, made, 5));
    }
}

TEST_F(VeskOpen, StaysInsideItsPartOfTheCallersFile) {
    constexpr u32 Start = 12345;
    const TestMovie made(40, 20000);  // more than the ring holds, so that going round seeks
    test::Bytes bytes(Start);
    std::ranges::copy(made.bytes(), std::back_inserter(bytes));
    test::writeFile("carrier.exe", bytes);
    const os::FileHandle handle = os::openFile("carrier.exe", os::FileMode::Read);
    // Start goes into the settings each time; position is where the handle stands when the movie
    // is opened.
    const auto open = [&](u32 position, u32 flags) {
        EXPECT_EQ(os::ZorFileSeek64(os::SeekFrom::Start, handle, position), position);
        return OwnedMovie(VeskMovieOpen(handle, flags | OpenFromHandle | OpenNoReaderThread, {Start}));
    };

    // Without OpenAtStartOffset the header is read where the handle stands, which is among the
    // zeros at the front.
    EXPECT_FALSE(open(0, 0));
    // With the flag the position of 7 does not matter. Without it the handle has to stand at Start
    // already.
    for (const auto& [position, flags] : {std::pair<u32, u32>{7, OpenAtStartOffset}, {Start, 0}}) {
        const OwnedMovie movie = open(position, flags);
        ASSERT_TRUE(movie) << lastError();
        EXPECT_TRUE(plays(movie, made, 45));
    }
    // The handle remains the caller's: closing the movies leaves it open, and the test closes it.
    EXPECT_EQ(os::fileSize(handle), bytes.size()) << "the handle was closed";
    os::closeFile(handle);
}

// A scale mode from the caller replaces that of the header and is not merged with it: 0x30000000
// in the header and 0x60000000 from the caller give 0x60000000, where merging would give
// 0x70000000. With no mode from the caller, the header's applies. The first QV2 case ends with no
// scale mode at all.
TEST_F(VeskOpen, ResolvesFlagsAndScaleModes) {
    const struct {
        u32 signature, headerFlags, openFlags, flags, width, height;
    } cases[] = {
        {fourCc("VSKf"), 0, OpenAlpha | 0x80000000, 0x18000, 16, 16},
        {fourCc("VSKg"), 0x100000, OpenAlpha, 0x118000, 16, 16},
        {fourCc("VSKh"), 0x12F013, 0, 0x28013, 16, 16},
        {fourCc("VSKi"), 0, OpenSoundOnly, OpenNoPlanes, 16, 16},
        {fourCc("VSKi"), 0x30000000, 0, 0x30000000, 32, 16},
        {fourCc("VSKi"), 0x30000000, 0x10000000, 0x10000000, 16, 32},
        {fourCc("VSKi"), 0x30000000, 0x60000000, 0x60000000, 16, 16},
        {fourCc("VSKi"), 0x30000000, 0x70000000, 0x70000000, 16, 16},
        {fourCc("QV2f"), 0x40000000, 0x40000000, 0, 16, 16},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(&expected - cases);
        TestMovie made;
        made.header.signature = expected.signature;
        made.header.flags = expected.headerFlags;
        const test::Bytes bytes = made.bytes();
        const OwnedMovie movie = openImage(bytes, expected.openFlags);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->flags, expected.flags | OpenFromMemory | OpenNoReaderThread);
        EXPECT_EQ(std::pair(movie->width, movie->height), std::pair(expected.width, expected.height));
        EXPECT_EQ(!movie->planes, expected.flags == OpenNoPlanes);
    }
}

// 65 by 17 is just past a multiple of 8 and of 16, so the rounding shows. The first signature
// rounds luma up to multiples of 8, giving 72 by 24, and chroma from 33 by 9 to 40 by 16. The
// other gives 96 by 32 with chroma of half that size. A single frame gets one buffer, five frames
// get two.
TEST_F(VeskOpen, SizesThePlanesByGeneration) {
    using Sizes = std::array<u32, 7>;  // buffers; luma width, height, pitch; the same of chroma
    const auto sizesOf = [](u32 signature, u32 frameCount) {
        TestMovie made(frameCount);
        made.header.signature = signature;
        made.header.width = 65;
        made.header.height = 17;
        const test::Bytes bytes = made.bytes();
        const OwnedMovie movie = openImage(bytes, 0);
        const VeskPlaneSet& set = *movie->planes;
        return Sizes{set.count,
                     set.lumaWidth,
                     set.lumaHeight,
                     set.target().luma.pitch,
                     set.chromaWidth,
                     set.chromaHeight,
                     set.target().chroma2.pitch};
    };
    EXPECT_EQ(sizesOf(fourCc("VSKi"), 1), (Sizes{1, 72, 24, 72, 40, 16, 48}));
    EXPECT_EQ(sizesOf(fourCc("QV2g"), 5), (Sizes{2, 96, 32, 128, 48, 16, 64}));
}

TEST_F(VeskOpen, StartsWithPlanesOfZerosPaddingIncluded) {
    for (const u32 signature : {fourCc("VSKi"), fourCc("QV2g")}) {
        SCOPED_TRACE(signature);
        TestMovie made;
        made.header.signature = signature;
        made.header.width = 65;
        made.header.height = 17;
        // The test asks for alpha in the header and in the open flags, because it requires an
        // alpha plane in each buffer.
        made.header.flags = OpenAlpha;
        const test::Bytes bytes = made.bytes();
        const OwnedMovie movie = openImage(bytes, OpenAlpha);
        ASSERT_TRUE(movie) << lastError();
        const VeskPlaneSet& set = *movie->planes;
        // Nothing has been decoded yet, so the zeros come from opening. Each buffer is checked,
        // not only the one that the first frame will use.
        for (const VeskPlaneBuffer& buffer : std::span(set.buffers, set.count)) {
            const std::pair<const VeskPlane*, u32> planes[] = {{&buffer.luma, set.lumaHeight},
                                                               {&buffer.chroma1, set.chromaHeight},
                                                               {&buffer.chroma2, set.chromaHeight},
                                                               {&buffer.alpha, set.lumaHeight}};
            for (const auto& [plane, rows] : planes) {
                ASSERT_TRUE(plane->pixels);
                EXPECT_TRUE(isAllZeros(*plane, rows));
            }
        }
    }
}

// The header says 10 to 1. With the flag, 0 counts as a value and is taken over, while None as
// numerator keeps the header's rate; without the flag the values are ignored.
TEST_F(VeskOpen, OverridesTheRateOnlyWithFlagAndValue) {
    Drive drive(TestMovie().bytes());
    const auto rate = [&](u32 flags, u32 numerator, u32 denominator) {
        // The drive still stands where the previous movie stopped reading.
        drive.position = 0;
        const OwnedMovie movie = drive.open(flags | OpenNoReaderThread,
                                            {.rateNumerator = numerator, .rateDenominator = denominator});
        return std::pair(movie->rateNumerator, movie->rateDenominator);
    };
    EXPECT_EQ(rate(OpenOverrideRate, 30000, 1001), std::pair(30000u, 1001u));
    EXPECT_EQ(rate(OpenOverrideRate, 0, 0), std::pair(0u, 0u));
    EXPECT_EQ(rate(OpenOverrideRate, VeskMovieOpenSettings::None, 2), std::pair(10u, 1u));
    EXPECT_EQ(rate(0, 30000, 1001), std::pair(10u, 1u));
}

}  // namespace
}  // namespace zor::vesk
