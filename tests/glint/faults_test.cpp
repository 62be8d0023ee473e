/*
 * Makes allocations and reads fail one after another while a Glint movie plays or the Huffman
 * encoder starts, and checks that the outcome is either right or plainly a failure. The countdowns
 * in faults are shared by the tests, so one that arms them by hand must disarm them with
 * failAfter(-1).
 */
#include "core/file.h"
#include "glint/builder.h"
#include "glint/player.h"
#include "posix/sweep.h"
#include "zorutil/huff.h"

namespace {

using namespace test;
using posix::faults;

using GlintFaults = InScratchDirectory;

// Each frame's picture and the sound of its tracks, up to a read error.
std::vector<Bytes> play(GlintPlayer movie) {
    // The pieces come in a fixed order, so those of two runs can be compared by index. A movie
    // that did not open gives none.
    std::vector<Bytes> pieces;
    for (u32 frame = 0; movie && !movie->readError && frame < movie->header.frames;
         frame++, movie.advance()) {
        pieces.push_back(movie.decode());
        pieces.push_back(movie.sound(2));
        if (frame == 0) pieces.push_back(movie.sound(6));
    }
    return pieces;
}

TEST_F(GlintFaults, AMovieDeliversWhatIsRightOrNothing) {
    const std::string path = vectorPath("glint-mixed.gln");
    // Played before a fault is armed, as the reference for the runs below.
    const std::vector<Bytes> intact = play(GlintPlayer(path));
    for (posix::Countdown* kind : {&faults.allocation, &faults.read}) {
        posix::failEachInTurn(*kind, [&] {
            const std::vector<Bytes> pieces = play(GlintPlayer(path));
            // A run may stop early or leave a piece empty, but a piece with content must be
            // complete and correct.
            for (size_t i = 0; i < pieces.size(); i++)
                EXPECT_TRUE(pieces[i].empty() || pieces[i] == intact[i]) << i;
        });
    }
}

TEST_F(GlintFaults, FramesNeedNoAllocation) {
    GlintPlayer movie(vectorPath("glint-large-frames.gln"));
    // Armed only after opening, which may allocate. From here on the first allocation would fail
    // and set fired.
    faults.allocation.failAfter(0);
    EXPECT_FALSE(play(std::move(movie)).empty());
    EXPECT_FALSE(faults.allocation.fired);
    faults.allocation.failAfter(-1);
}

// The flag bits of the size words count towards the frame data that is read at once.
TEST_F(GlintFaults, SmallMoviesAreReadWholeAtOpen) {
    const GlintFile::Frame frame{0, Bytes(5120, 0)};
    // Two frames of 5120 bytes make 10240. With flag bit 1 the size words add up to 10241, which
    // is still read whole; with 2 they reach 10242, which is not.
    for (const auto& [flagBits, whole] : {std::pair{1u, true}, {2u, false}}) {
        SCOPED_TRACE(flagBits);
        Bytes file = GlintFile{.frames = {frame, frame}}.bytes();
        // Offset 104 is the low byte of the first frame's size word.
        file[104] |= flagBits;
        writeFile("movie.gln", file);
        const i64 files = posix::openFiles();
        GlintPlayer movie("movie.gln");
        ASSERT_TRUE(movie);
        // A movie read whole has closed its file again by now.
        EXPECT_EQ(posix::openFiles(), files + (whole ? 0 : 1));
        faults.read.failAfter(0);
        // Three steps through two frames pass the end once. The picture stays right even where the
        // reads fail; only readError tells of it.
        for (int i = 0; i < 3; i++, movie.advance()) EXPECT_EQ(movie.decode(), Bytes(16, 5));
        EXPECT_EQ(faults.read.fired, !whole);
        EXPECT_EQ(bool(movie->readError), !whole);
        faults.read.failAfter(-1);
    }
}

TEST_F(GlintFaults, TheHuffmanEncoderReportsAWantOfMemory) {
    const zor::OwnedFile file(ZorFileCreate(0, "out"));
    posix::failEachInTurn(faults.allocation, [&] {
        Huff* huff = HuffOpen(0);
        // Opening was what failed, and a null result is a proper report of that.
        if (!huff) return;
        HuffSetOutput(huff, file.get());
        for (const u16 symbol : {1, 2}) HuffAddStat(huff, symbol);
        const i32 size = HuffStartEncode(huff);
        // Two leaves need 24 bytes. If a later allocation fails, the start must return -1.
        EXPECT_EQ(size, faults.allocation.fired ? -1 : 24);
        HuffClose(huff);
    });
}

}  // namespace
