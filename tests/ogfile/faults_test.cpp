/*
 * Makes allocations and file writes fail one after another while pictures and movies are written,
 * and checks that a failure is reported and does no harm to earlier frames. The sweep runs a body
 * again and again with the fault at a later call, and the body uses the countdown's fired flag to
 * tell whether that run was hit. The same countdowns, set too high to fire, also serve to count
 * file calls.
 */
#include "ogfile/fixture.h"
#include "posix/sweep.h"

namespace {

using namespace test;

class OutputFaults : public WithOutput {
protected:
    // Large enough for several writes to each file. False when the library admits a failure.
    static bool write(const std::string& name, uint32_t frames) {
        Output og = create(name, {.frames = frames, .width = 301, .height = 250, .pitch = 304});
        if (!og) return false;
        for (uint32_t frame = 0; frame < frames; frame++) putRandomFrame(og, frame);
        // Kind and error are read before the close, which takes the record away.
        const bool isFlic = og->kind == OGFileFlic;
        const bool framesWritten = og->error == 0;
        // The close stands first so that it runs even after a failed frame. Its zero counts as a
        // failure for a FLIC alone.
        return (OGFileClose(og.release()) != 0 || !isFlic) && framesWritten;
    }
};

TEST_F(OutputFaults, AFileIsWholeOrTheFailureShows) {
    for (const std::string name : {"a.flc", "a.gif", "a.bmp", "a.jpg", "a.png", "a.tga", "a.tif", "a.pcx"}) {
        SCOPED_TRACE(name);
        const bool isMovie = name == "a.flc" || name == "a.gif";
        ASSERT_TRUE(write(name, isMovie ? 2 : 1));
        const Bytes expected = readFile(name);
        for (posix::Countdown* kind : {&posix::faults.allocation, &posix::faults.write}) {
            posix::failEachInTurn(*kind, [&] {
                // A file left by the previous run would spoil the check that a failed picture
                // leaves none.
                std::filesystem::remove(name);
                if (write(name, isMovie ? 2 : 1)) {
                    EXPECT_TRUE(readFile(name) == expected);
                } else {
                    // A reported failure must come from the fault. Movies may leave a partial file
                    // behind, single pictures may not.
                    EXPECT_TRUE(kind->fired);
                    EXPECT_TRUE(isMovie || !std::filesystem::exists(name));
                }
            });
        }
    }
}

TEST_F(OutputFaults, AFailedAppendLeavesTheGifsEarlierFramesForTheNextOne) {
    Output og = create("a.gif", {.width = 301, .height = 250, .pitch = 304});
    putRandomFrame(og);
    const Bytes first = readFile("a.gif");
    putRandomFrame(og);
    const Bytes second = readFile("a.gif");
    posix::failEachInTurn(posix::faults.write, [&] {
        writeFile("a.gif", first);
        putRandomFrame(og);
        const Bytes now = readFile("a.gif");
        // A finished GIF ends with a trailer byte that the next frame has to replace. The old
        // bytes are therefore still intact exactly when the append failed.
        EXPECT_EQ(std::equal(first.begin(), first.end(), now.begin()), posix::faults.write.fired);
        if (!posix::faults.write.fired) return;
        EXPECT_TRUE(now == first);
        putRandomFrame(og);
        EXPECT_TRUE(readFile("a.gif") == second) << "the frame after a failed one";
    });
}

// The calls of each kind that one OGFilePut makes of the system's files.
std::pair<i64, i64> fileCallsOf(const Output& og, const Bytes& frame, const RgbPalette& palette) {
    // The count is far above what one frame needs, so nothing fails and the drop in callsLeft is
    // the number of calls. Setting -1 switches the countdowns off again.
    constexpr i64 Plenty = i64{1} << 40;
    posix::faults.read.failAfter(Plenty);
    posix::faults.write.failAfter(Plenty);
    OGFilePut(og.get(), frame.data(), &palette);
    const std::pair<i64, i64> calls = {Plenty - posix::faults.read.callsLeft,
                                       Plenty - posix::faults.write.callsLeft};
    posix::faults.read.failAfter(-1);
    posix::faults.write.failAfter(-1);
    return calls;
}

TEST_F(OutputFaults, AGifFrameCostsThatFrameAndNotTheFileSoFar) {
    Output og = create("a.gif", {.frames = 20, .width = 301, .height = 250, .pitch = 304});
    const Bytes frame = randomFrame(*og);
    const RgbPalette palette = randomPalette();
    // The first frame also creates the start of the file, so the second is the measure for the
    // others.
    fileCallsOf(og, frame, palette);
    const uint64_t firstSize = og->bytesWritten;
    const std::pair<i64, i64> second = fileCallsOf(og, frame, palette);
    const uint64_t frameSize = og->bytesWritten - firstSize;
    // Random pixels do not compress, so the file passes 19 * 75250 bytes, about 1.4 million,
    // before the last frame. Reading it back would show clearly in the calls.
    EXPECT_GT(frameSize, 301u * 250);
    for (uint32_t frames = 3; frames <= 20; frames++) {
        EXPECT_EQ(fileCallsOf(og, frame, palette), second) << frames;
        EXPECT_EQ(og->bytesWritten, firstSize + (frames - 1) * frameSize);
    }
    EXPECT_LE(second.first, 2);  // reading the file would take a call for each 64 KB of it
    EXPECT_EQ(og->error, 0u);
}

}  // namespace
