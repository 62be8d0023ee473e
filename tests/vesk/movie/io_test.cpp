/*
 * Checks which parts of a file are read, and when, by comparing the log of a Drive with the
 * expected positions and sizes. Tests open a movie on the drive, discard or compare the reads of
 * opening with takeReads(), then seek, play or call the provider directly and look at the log
 * again. plays() compares the frames' bytes along the way, so a saved read cannot hide a wrong
 * frame. The last tests watch the same provider through the profiler.
 */
#include <random>

#include "builder.h"
#include "support/host.h"
#include "zorutil/system.h"

namespace zor::vesk {
namespace {

using test::Slot;
using Reads = Drive::Reads;
using Texts = std::vector<std::string>;

constexpr u32 K = 1024;
// Without thread and filling, a slot is read when a frame needs it or when the test calls idle().
constexpr u32 Unfilled = OpenNoReaderThread | OpenNoRingFill;

// A second of this movie takes 200 KB, so its ring has two slots unless a larger one is asked for.
class VeskRing : public testing::Test {
protected:
    // The header and 41 offsets, one for each frame and one for the end: 208 bytes.
    static constexpr u32 First = 44 + 41 * 4;
    static constexpr u32 FrameSize = 20 * K;
    static constexpr u32 Size = First + 40 * FrameSize;

    // Asks for less than the 800 K of frames, yet this is enough for the ring to take the whole
    // movie.
    OwnedMovie openWhole(u32 flags) {
        return drive.open(flags | OpenIoBufferSize, {.ioBufferSize = 600 * K});
    }

    const TestMovie made{40, FrameSize};
    Drive drive{made.bytes()};
};

// The ring holds the file up to 256 K after opening. Frame 12 ends at 240 K + 208 and needs no
// read, whereas frame 13 ends at 260 K + 208 and needs the third slot.
TEST_F(VeskRing, StreamsInAlignedSlotsAndSeeksOnlyBeyondWhatItHolds) {
    const OwnedMovie movie = drive.open(OpenNoReaderThread);
    EXPECT_EQ(drive.takeReads(),
              (Reads{{0, 44}, {44, First - 44}, {First, 128 * K - First}, {128 * K, 128 * K}}));
    VeskMovieSeek(movie.get(), 10);
    EXPECT_TRUE(plays(movie, made, 3));
    EXPECT_EQ(drive.takeReads(), Reads{});
    EXPECT_TRUE(plays(movie, made, 1));
    EXPECT_EQ(drive.takeReads(), (Reads{{256 * K, 128 * K}}));

    // Frame 13 has been passed, so going back reads it anew, first only up to the slot boundary at
    // 256 K.
    VeskMovieSeek(movie.get(), 13);
    EXPECT_TRUE(plays(movie, made, 1));
    EXPECT_EQ(drive.takeReads(), (Reads{{First + 240 * K, 16 * K - First}, {256 * K, 128 * K}}));

    // Only three frames are left, 60 K, which one read takes although it crosses the boundary at
    // 768 K.
    VeskMovieSeek(movie.get(), 38);
    EXPECT_TRUE(plays(movie, made, 1));
    EXPECT_EQ(drive.takeReads(), (Reads{{First + 740 * K, 60 * K}}));
}

TEST_F(VeskRing, ReadsAMovieThatFitsOnlyOnce) {
    const OwnedMovie movie = openWhole(OpenNoReaderThread);
    EXPECT_EQ(drive.takeReads().back(), Drive::Read(768 * K, Size - 768 * K));
    // Twice round and five frames more.
    EXPECT_TRUE(plays(movie, made, 85));
    EXPECT_EQ(drive.takeReads(), Reads{});
}

TEST(VeskRingSize, HoldsTheWholeMovieWhenASecondAndAQuarterMegabyteReachItsSize) {
    // 30 frames at 10 a second behind 168 bytes of header and tables; frame sizes are even, as offsets are.
    for (const auto& [frameSize, isWhole] : {std::pair{13098u, true}, {13100u, false}}) {
        SCOPED_TRACE(frameSize);
        const TestMovie made(30, frameSize);
        Drive drive(made.bytes());
        // Frames of 13098 bytes give 393124 against 393100, those of 13100 give 393144 against
        // 393160, so the two sizes lie on either side of the limit.
        ASSERT_EQ(10 * frameSize + 256 * K >= drive.bytes.size() - 8, isWhole);
        const OwnedMovie movie = drive.open(OpenNoReaderThread);
        ASSERT_TRUE(movie) << lastError();
        drive.takeReads();
        EXPECT_TRUE(plays(movie, made, 61));
        EXPECT_EQ(drive.takeReads().empty(), isWhole);
    }
}

// The seed is fixed, so a failure can be repeated. Odd rounds hold the whole movie and even ones
// use the small ring; a jump may go to 0, which is frame 1, and up to 8 frames are played after
// it.
TEST_F(VeskRing, DeliversEveryFrameAfterAnyJumpsAndFills) {
    std::minstd_rand random(1);
    for (u32 round = 0; round < 8; round++) {
        drive.position = 0;
        const OwnedMovie movie = round % 2 ? openWhole(Unfilled | OpenLoop) : drive.open(Unfilled | OpenLoop);
        for (u32 jump = 0; jump < 25; jump++) {
            VeskMovieSeek(movie.get(), random() % 41);
            for (u32 fills = random() % 3; fills > 0; fills--) ioOf(movie).idle();
            ASSERT_TRUE(plays(movie, made, random() % 9));
        }
    }
}

TEST_F(VeskRing, PreloadsInOneRead) {
    const OwnedMovie movie = drive.open(OpenPreload);
    EXPECT_TRUE(plays(movie, made, 41));
    EXPECT_EQ(drive.takeReads(), (Reads{{0, 44}, {44, First - 44}, {First, Size - First}}));
}

// The drive does not log seeks, so the return to the start shows as a read of the 32 bytes just
// before the first frame, from 176 to 208. It happens during opening and clears OpenLoop, so
// idle() finds nothing more to do.
TEST_F(VeskRing, SeeksBackOnceForALoop) {
    const OwnedMovie movie = openWhole(OpenNoReaderThread | OpenLoop);
    EXPECT_EQ(drive.takeReads().back(), Drive::Read(First - 32, 32));
    EXPECT_FALSE(movie->flags & OpenLoop);
    EXPECT_EQ(ioOf(movie).idle(), 0);
    EXPECT_EQ(drive.takeReads(), Reads{});
}

TEST_F(VeskRing, ReadsOnlyWhatAFrameNeedsWhileSuspended) {
    const OwnedMovie movie = drive.open(Unfilled);
    VeskIoProvider& io = ioOf(movie);
    EXPECT_TRUE(io.readAhead(VeskIoProvider::Suspend));
    EXPECT_EQ(io.idle(), 0);
    EXPECT_TRUE(plays(movie, made, 1));
    // The header, the tables and the one slot that holds frame 1.
    EXPECT_EQ(drive.takeReads().size(), 3u);
    EXPECT_FALSE(io.readAhead(VeskIoProvider::Resume | VeskIoProvider::AtOnce));
    EXPECT_EQ(drive.takeReads(), (Reads{{128 * K, 128 * K}}));
}

TEST_F(VeskRing, NeverReadsFasterThanTheSimulatedRate) {
    const u32 start = ZorTimerRead();
    const OwnedMovie movie = drive.open(OpenNoReaderThread | OpenSimulateRate, {.simulatedRate = 2560 * K});
    // Two slots are 256 K, a tenth of a second at this rate. The 208 bytes before the first frame
    // make it slightly less than 100 ms, hence 99.
    EXPECT_GE(ZorTimerRead() - start, 99u);  // for two slots
}

TEST_F(VeskRing, StopsForGoodAtAShortRead) {
    // Frame 13 lies wholly within these 300 K, but its slot, from 256 K to 384 K, does not. The
    // short read of the slot is what counts, so playing stops after frame 12 and neither a seek
    // nor a decode gets the movie going again.
    drive.bytes.resize(300 * K);
    const OwnedMovie movie = drive.open(OpenNoReaderThread);
    EXPECT_TRUE(plays(movie, made, 12));
    const u32 buffer = movie->planes->current;
    VeskMovieDecode(movie.get());
    VeskMovieAdvance(movie.get());
    VeskMovieSeek(movie.get(), 1);
    VeskMovieDecode(movie.get());
    EXPECT_TRUE(movie->readError);
    EXPECT_EQ(movie->currentFrame, 13u);
    EXPECT_EQ(movie->planes->current, buffer);

    // A movie cut short still opens when it is preloaded or taken from memory, with the error
    // already set.
    drive.position = 0;
    EXPECT_TRUE(drive.open(OpenPreload)->readError);
    EXPECT_TRUE(openImage(drive.bytes, 0)->readError);
}

TEST_F(VeskRing, ReportsSpansToTheProfiler) {
    const test::RecordingProfiler profiler;
    OwnedMovie movie = openWhole(OpenNoReaderThread | OpenLoop);
    // The profiler's number carries the provider's address, cut to 32 bits, in its low half and
    // four characters in its high half.
    const u64 address = u32(reinterpret_cast<uintptr_t>(&ioOf(movie)));
    EXPECT_TRUE(plays(movie, made, 2));
    ioOf(movie).readAhead(VeskIoProvider::Suspend);
    ioOf(movie).readAhead(VeskIoProvider::Resume);
    // Closing ends the last span and frees the memory, so it has to come before both checks.
    movie.reset();

    Texts spans;
    for (const test::ProfilerCall& call : profiler.calls()) {
        if (call.slot != Slot::BeginSpan && call.slot != Slot::EndSpan) continue;
        EXPECT_EQ(u32(call.number), address);
        const std::string kind(reinterpret_cast<const char*>(&call.number) + 4, 4);
        spans.push_back((call.slot == Slot::BeginSpan ? "+" : "-") + kind + " " + call.text);
    }
    EXPECT_EQ(spans, (Texts{"+TKSV Vesk seek back to start window", "-TKSV Start of file IO",
                            "+KSEV Vesk IO active", "-KSEV Vesk IO suspended", "+KSEV Vesk IO suspended",
                            "-KSEV Vesk IO resumed", "+KSEV Vesk IO resumed", "-KSEV Vesk IO closed"}));
    EXPECT_EQ(profiler.liveBlocks(), 0u);
}

TEST_F(VeskRing, PlotsItsFillAndTheDataRate) {
    const OwnedMovie movie = openWhole(OpenNoReaderThread);
    EXPECT_TRUE(plays(movie, made, 19));
    const test::RecordingProfiler profiler;
    VeskMovieAdvance(movie.get());

    const std::string name = "Vesk " + std::to_string(movie->serial);
    EXPECT_EQ(profiler.texts(Slot::Plot),
              (Texts{name + "/IO buffer/Size (ratemem)", name + "/IO buffer/In Use (ratemem)",
                     name + "/IO buffer/Percent Full", name + "/Data rate (ratemem)"}));
    // The step leads from frame 20 to 21, after which 19 frames remain, all of them in the ring.
    // The fill is a fraction, so 1 is full, and the data rate is ten frames a second.
    const double values[] = {19 * FrameSize, 19 * FrameSize, 1, 10 * FrameSize};
    const auto plots = profiler.calls(Slot::Plot);
    for (size_t i = 0; i < plots.size(); i++) EXPECT_NEAR(plots[i].value, values[i], 0.001);
}

}  // namespace
}  // namespace zor::vesk
