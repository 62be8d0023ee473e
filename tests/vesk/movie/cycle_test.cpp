/*
 * Checks the cycle of decoding, copying and advancing, and the sound chunks that precede a frame's
 * picture data. The VeskCycle tests open their movie without a reader thread, so reading happens
 * in the calls themselves and the steps can be compared in order. Pictures are judged by checksums
 * of the finished planes against those stored with the test vectors. VeskChunks builds a one-frame
 * movie with chosen chunk words, then compares how many sound bytes come out and whether the
 * picture still decodes.
 */
#include "builder.h"
#include "support/host.h"
#include "support/vectors.h"
#include "vesk/blit/blit.h"
#include "vesk/movie/track.h"

namespace zor::vesk {
namespace {

using test::Slot;
using Texts = std::vector<std::string>;

// Takes the unscaled size and steps by the pitch, so neither padding nor a scale mode affects the
// sum.
u32 lumaChecksum(const VeskInstance& movie) {
    const VeskPlane& luma = movie.planes->finished().luma;
    return test::checksum(luma.pixels, movie.unscaledWidth, movie.unscaledHeight, luma.pitch);
}

// Members are built in this order and destroyed in reverse: vector supplies the path for owner,
// and movie is a plain pointer that is valid only as long as owner.
class VeskCycle : public testing::Test {
protected:
    const test::Vector vector{test::vectorPath("vesk1-mixed-i")};
    const OwnedMovie owner{VeskMovieOpen(vector.input.c_str(), OpenNoReaderThread)};
    VeskInstance* const movie = owner.get();
};

// A target outside the movie becomes its nearest end: last + 1 gives last, and 0 gives 1. Frame 1
// is already current at the second seek, so even previousFrame keeps its value.
TEST_F(VeskCycle, SeeksWithinTheMovieAndGoesRound) {
    const u32 last = movie->frameCount;
    const auto position = [&] {
        return std::tuple(movie->previousFrame, movie->currentFrame, movie->keyFrame);
    };
    VeskMovieSeek(movie, last + 1);
    EXPECT_EQ(position(), std::tuple(1u, last, false));
    VeskMovieAdvance(movie);
    EXPECT_EQ(position(), std::tuple(last, 1u, true));
    VeskMovieSeek(movie, 0);
    EXPECT_EQ(position(), std::tuple(last, 1u, true));
    EXPECT_EQ(movie->planes->current, 0u) << "a seek decoded";
}

// The repeated 2 shows that a seek to the current frame does not decode it again, and 3 followed
// by 1 goes back to the key frame. The second decoding call in each step has to find nothing left
// to do.
TEST_F(VeskCycle, DecodesAFrameOnceAndStartsOverAfterASeek) {
    for (const u32 frame : {1, 2, 2, 3, 1, 2}) {
        VeskMovieSeek(movie, frame);
        VeskMovieDecode(movie);
        EXPECT_FALSE(VeskMovieDecodeSlices(movie, sliceRange(0, 2) | SlicesStartFrame));
        EXPECT_EQ(lumaChecksum(*movie), vector.frames[frame - 1].at("y")) << "frame " << frame;
    }
}

TEST_F(VeskCycle, LeavesThePlanesAloneWithVideoOff) {
    const u32 blank = lumaChecksum(*movie);
    movie->decodeVideo = false;
    VeskMovieDecode(movie);
    EXPECT_EQ(lumaChecksum(*movie), blank);
}

// The profiler starts after the fixture has opened the movie, and pixels is allocated by the test
// itself, so only the cycle is watched. One step more than frameCount takes in the return from the
// last frame to the first.
TEST_F(VeskCycle, AllocatesNothingForAFrame) {
    const test::RecordingProfiler profiler;
    test::Bytes pixels(movie->width * movie->height * 4);
    for (u32 frame = 0; frame <= movie->frameCount; frame++) {
        VeskMovieDecode(movie);
        // The rectangle is far larger than the picture, while pixels has room for the picture
        // only, so the copy has to clip it.
        VeskMovieBlit(movie, pixels.data(), i32(movie->width * 4), movie->height, ~0u, ~0u, CopySurfaceBgrx);
        VeskMovieAdvance(movie);
    }
    EXPECT_TRUE(profiler.calls(Slot::Allocated).empty());
}

TEST_F(VeskCycle, ReportsItsStepsToTheProfiler) {
    const test::RecordingProfiler profiler;
    u32 pixel = 0;
    VeskMovieDecode(movie);
    VeskMovieBlit(movie, &pixel, 4, 1, 1, 1, CopySurfaceBgra);

    // Zones are listed in the order they are entered: waiting for and reading the frame come
    // before decompression, and the copy comes last.
    Texts zones;
    for (const test::ProfilerCall& call : profiler.calls(Slot::EnterZone))
        zones.push_back(call.file + " " + std::to_string(call.number) + " " + call.text);
    EXPECT_EQ(zones,
              (Texts{"veskdoframe 2 Waiting for priority IO to decompress",
                     "veskread 1 Wait for frame IO to complete", "veskfile 0 Vesk IO read frame",
                     "veskdoframe 0 Decompress", "veskdoframe 0 Decompress audio",
                     "veskdoframe 0 Decompress video", "veskdoframe 0 End video", "veskread 0 YUV to RGB "}));
    EXPECT_EQ(profiler.calls(Slot::LeaveZone).size(), zones.size());
    EXPECT_EQ(
        profiler.texts(Slot::SetLockState),
        (Texts{"Waiting on Vesk instance priority io mutex", "Unlocking Vesk instance priority io mutex",
               "Waiting on Vesk global blit mutex", "Unlocking Vesk global blit mutex"}));
}

TEST(VeskCopy, TakesItsRectangleInOutputPixels) {
    const OwnedMovie movie(VeskMovieOpen(test::vectorPath("vesk1-scale4.vsk").c_str(), OpenNoReaderThread));
    VeskMovieDecode(movie.get());
    // Counts the pixels changed in each row of an 8 by 4 surface, in memory order. Width and
    // height are rounded down to even numbers: 7 by 3 writes 6 pixels in two rows, and a width of
    // 1 writes nothing. With a negative pitch the picture ends up in the last rows, 2 and 3.
    const auto rowsWritten = [&](u32 width, u32 height, i32 pitch) {
        constexpr u32 Untouched = 0xFFFFFFFF;
        std::vector<u32> surface(8 * 4, Untouched);
        VeskMovieBlit(movie.get(), surface.data(), pitch, 4, width, height, CopySurfaceBgrx);
        std::array<int, 4> counts{};
        for (u32 i = 0; i < surface.size(); i++) counts[i / 8] += surface[i] != Untouched;
        return counts;
    };
    EXPECT_EQ(rowsWritten(7, 3, 32), (std::array{6, 6, 0, 0}));
    EXPECT_EQ(rowsWritten(4, 2, -32), (std::array{0, 0, 4, 4}));
    EXPECT_EQ(rowsWritten(1, 4, 32), (std::array{0, 0, 0, 0}));
}

// A grey movie has no chroma, so whatever its frames hold after luma is not decoded as chroma.
TEST(VeskGrey, DecodesNoChroma) {
    const test::Vector vector(test::vectorPath("vesk1-fill"));
    test::Bytes bytes = test::readFile(vector.input);
    // In bytes: the flags are the tenth word of the header, so 9 * 4.
    constexpr u32 HeaderFlags = 36;
    // The run with 0 is the control. It proves that the same bytes do yield chroma, so the zeros
    // of the second run come from the flag.
    for (const u32 headerFlags : {0u, u32{MovieGrey}}) {
        SCOPED_TRACE(headerFlags);
        storeLe(&bytes[HeaderFlags], headerFlags);
        const OwnedMovie movie = openImage(bytes, 0);
        ASSERT_TRUE(movie) << lastError();
        VeskMovieDecode(movie.get());
        EXPECT_EQ(lumaChecksum(*movie), vector.frames[0].at("y"));
        const VeskPlaneSet& set = *movie->planes;
        const VeskPlane& chroma = set.finished().chroma1;
        if (headerFlags == 0) {
            EXPECT_EQ(test::checksum(chroma.pixels, divideUp(movie->unscaledWidth, 2),
                                     divideUp(movie->unscaledHeight, 2), chroma.pitch),
                      vector.frames[0].at("c1"));
        } else {
            EXPECT_TRUE(isAllZeros(chroma, set.chromaHeight));
            EXPECT_TRUE(isAllZeros(set.finished().chroma2, set.chromaHeight));
        }
    }
}

// A first frame of vesk1-fill behind two chunks of sound.
class VeskChunks : public testing::Test {
protected:
    static constexpr u32 Mono16 = TrackFft | Track16Bit | 22050;

    // Puts chunkWords in front of the picture data in a single frame. Track 0 has a largest chunk
    // of 0 and merely has to be stepped over; the reader belongs to track 1. The header is taken
    // from the source so that the picture decodes as it does there.
    void open(std::initializer_list<u32> chunkWords, u32 trackWord = Mono16, u32 largestChunk = 1001) {
        const OwnedMovie source(VeskMovieOpen(vector.input.c_str(), OpenPreload));
        TestMovie made(1, 0);
        made.header = movieOf(source.get()).header;
        made.tracks = {{0, 22050, 0}, {largestChunk, trackWord, 1}};
        for (const u32 word : chunkWords) test::put32(made.frames[0], word);
        std::ranges::copy(currentFrame(source), std::back_inserter(made.frames[0]));
        // The old reader goes before the movie it was opened on is replaced.
        reader.reset();
        bytes = made.bytes();
        movie = openImage(bytes, 0);
        reader.reset(VeskTrackOpen(movie.get(), 1));
    }

    // The buffer has exactly the size the reader states, so a read may not deliver a byte more.
    // Needs a reader, which open() does not guarantee.
    u32 soundBytes() { return VeskTrackRead(reader.get(), test::Bytes(reader->bufferSize).data()); }

    bool decodesVideo() {
        VeskMovieDecode(movie.get());
        return lumaChecksum(*movie) == vector.frames[0].at("y");
    }

    const test::Vector vector{test::vectorPath("vesk1-fill")};
    test::Bytes bytes;
    OwnedMovie movie;
    Owned<VeskTrackReader> reader;
};

// A chunk is a size word and that many bytes, one chunk for each track. In the first case 4 and 0
// are the chunk of track 0, and 8 starts that of track 1, whose first word, 500, is the number of
// bytes it decodes to. A size beyond the frame gives neither sound nor picture. 0xFFFFFFFC plus
// its own 4 bytes would wrap to 0 in 32 bits.
TEST_F(VeskChunks, AreFollowedOnlyInsideTheFrame) {
    open({4, 0, 8, 500, 0});
    // The two calls may run in either order, as arguments of a function do, so neither may depend
    // on the other.
    EXPECT_EQ(std::pair(soundBytes(), decodesVideo()), std::pair(500u, true));
    open({4, 0, 0});
    EXPECT_EQ(std::pair(soundBytes(), decodesVideo()), std::pair(0u, true));
    open({0, 100000, 500});
    EXPECT_EQ(std::pair(soundBytes(), decodesVideo()), std::pair(0u, false));
    open({0xFFFFFFFC, 8, 500, 0});
    EXPECT_EQ(std::pair(soundBytes(), decodesVideo()), std::pair(0u, false));
}

// The chunk claims 0xFFFFFFFF bytes, and the read stops at the buffer's size. The largest chunk of
// 1001 counts as 1004, which makes 9324 bytes for the first track. The second lacks Track16Bit and
// gets half of 9196, which is 4598.
TEST_F(VeskChunks, FillAtMostTheReadersBuffer) {
    open({0, 8, 0xFFFFFFFF, 0});
    EXPECT_EQ(reader->bufferSize, 1004u + 8192 + 2048 / 16);
    EXPECT_EQ(soundBytes(), reader->bufferSize);
    open({0, 8, 0xFFFFFFFF, 0}, TrackDct | TrackStereo | 44100);
    EXPECT_EQ(reader->bufferSize, (1004u + 8192) / 2);
    EXPECT_EQ(soundBytes(), reader->bufferSize);
}

// The track admits chunks of 20 MB, but the eight bytes here still end at 16 MB.
TEST_F(VeskChunks, OfAFewBytesGiveNoEndlessSilence) {
    open({0, 8, 0xFFFFFFFF, 0}, TrackDct | Track16Bit | 22050, 20 << 20);
    EXPECT_EQ(soundBytes(), 16u << 20);
}

// A largest chunk of 0xFFFFFFFF would wrap if rounded up to a multiple of 4. Track 0 has a largest
// chunk of 0, and 2 is one past the last track.
TEST_F(VeskChunks, HaveNoReaderWithoutATrackThatCanBeDecoded) {
    open({0, 0}, Mono16, 0xFFFFFFFF);
    EXPECT_FALSE(reader);
    EXPECT_FALSE(VeskTrackOpen(movie.get(), 0));
    EXPECT_FALSE(VeskTrackOpen(movie.get(), 2));
}

}  // namespace
}  // namespace zor::vesk
