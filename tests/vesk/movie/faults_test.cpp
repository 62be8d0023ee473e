/*
 * Makes allocations, reads and the start of the reader thread fail, and checks what a movie does
 * then. Every body runs under failEachInTurn and compares its outcome with the fault's fired flag,
 * so the same expectations hold for runs with and without a failure.
 */
#include "builder.h"
#include "posix/sweep.h"
#include "vesk/movie/track.h"

namespace zor::vesk {
namespace {

using posix::faults;

class VeskFaults : public test::InScratchDirectory {
protected:
    VeskFaults() {
        made.tracks = {{100, TrackFft | 22050, 0}};
        test::writeFile("movie.vsk", made.bytes());
    }

    // At 800,000 bytes it is larger than the ring, so reads go on during play and can fail there
    // too.
    TestMovie made{40, 20000};
};

TEST_F(VeskFaults, EachAllocationMayFail) {
    for (const u32 flags : {0u, u32{OpenNoReaderThread}, u32{OpenPreload}}) {
        posix::failEachInTurn(faults.allocation, [&] {
            const OwnedMovie movie(VeskMovieOpen("movie.vsk", flags));
            // fired is read here and again below, because the fault may strike only when the track
            // is opened.
            EXPECT_STREQ(lastError(), faults.allocation.fired ? "Out of memory." : "");
            const Owned<VeskTrackReader> reader(VeskTrackOpen(movie.get(), 0));
            EXPECT_EQ(!reader, faults.allocation.fired);
        });
    }
}

TEST_F(VeskFaults, AFailedReadNeverDeliversAWrongFrame) {
    for (const u32 flags : {u32{OpenNoReaderThread}, u32{OpenPreload}}) {
        posix::failEachInTurn(faults.read, [&] {
            const OwnedMovie movie(VeskMovieOpen("movie.vsk", flags));
            const bool isPlayed = movie && plays(movie, made, 40);
            EXPECT_EQ(isPlayed, !faults.read.fired);
            // A movie that opened but did not play through has to say so itself.
            EXPECT_TRUE(!movie || isPlayed || movie->readError);
        });
    }
}

TEST_F(VeskFaults, WithoutAThreadTheCallerReads) {
    posix::failEachInTurn(faults.threadStart, [&] {
        const OwnedMovie movie(VeskMovieOpen("movie.vsk", 0));
        EXPECT_EQ((movie->flags & OpenNoReaderThread) != 0, faults.threadStart.fired);
        EXPECT_TRUE(plays(movie, made, 41));
    });
}

}  // namespace
}  // namespace zor::vesk
