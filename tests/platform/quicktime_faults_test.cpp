/*
 * Repeats QuickTime reading sessions while allocations or file reads are made to fail in turn.
 * readMovies gets the countdown of the fault and accepts a movie that does not open, or a
 * differing frame, only once that fault has fired.
 */
#include "platform/movie_readers.h"
#include "platform/muxed.h"
#include "posix/sweep.h"

namespace {

using namespace test;

// A frame that cannot be read stays as it was, so only an undisturbed run is compared.
void readMovies(const posix::Countdown& fault) {
    for (const std::string name : {"good-edits", "good-animation8"}) {
        const MovieVideo qt = openMovieVideo(moviePath(name + ".mov"));
        EXPECT_TRUE(qt || fault.fired);
        if (!qt) continue;
        for (const Pixels& frame : expectedFrames(name)) EXPECT_TRUE(nextFrame(qt) == frame || fault.fired);
    }
    if (const MovieVideo qt = openMovieVideo(moviePath("stretched.mov"))) nextFrame(qt);

    const MovieSound qts = openMovieSound(moviePath("good-tracks.mov"));
    EXPECT_TRUE(qts || fault.fired);
    if (!qts) return;
    const Bytes pcm = nextBytes(qts, qts->total);
    // Only the delivered bytes are compared, so a read cut short passes but a wrong byte fails,
    // even after a fault.
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), readFile(moviePath("good-tracks.pcm")).begin()));
}

TEST(QuickTimeFaults, EachAllocationFails) {
    posix::failEachInTurn(posix::faults.allocation, [] { readMovies(posix::faults.allocation); });
}

TEST(QuickTimeFaults, NoFrameIsDeliveredWrongForWantOfMemory) {
    posix::failEachInTurn(posix::faults.allocation, [] {
        PictureInput input(muxed::path("png.mov"), "/Z1000");
        if (!input || input->kind != GFileQuickTime) return;
        // A fired fault is no excuse here: get() may end the loop early, but a frame that it did
        // deliver must show the right colours.
        for (u32 frame = 0; frame < 2 && input.get(); frame++)
            EXPECT_TRUE(muxed::showsFrame(input.pixels(), frame));
    });
}

TEST(QuickTimeFaults, EachReadFails) {
    posix::failEachInTurn(posix::faults.read, [] { readMovies(posix::faults.read); });
}

}  // namespace
