/*
 * Decodes the stored test movies and compares the results with what is recorded beside them: exact
 * checksums for pictures and planes, a tolerance for sound. Each vector name becomes one test,
 * which loads the expected values, opens the movie and walks through its frames. The movie's
 * current frame is the shared state: pictures are summed between decoding and advancing, and track
 * reads go forward with the same advance.
 */
#include "support/vectors.h"

#include "core/memory.h"
#include "support/host.h"
#include "support/movie_image.h"
#include "vesk/blit/blit.h"
#include "vesk/movie/track.h"

namespace zor::vesk {
namespace {

using Checksums = std::map<std::string, u32>;

u32 pictureChecksum(VeskInstance& movie) {
    test::Bytes pixels(movie.width * movie.height * 4);
    VeskMovieBlit(&movie, pixels.data(), i32(movie.width * 4), movie.height, movie.width, movie.height,
                  CopySurfaceBgra);
    return test::checksum(pixels.data(), pixels.size());
}

// Under the names of the vectors. Full range has no plain arithmetic.
Checksums frameChecksums(VeskInstance& movie) {
    Checksums sums{{"picture", pictureChecksum(movie)}};
    if (!(movie.flags & MovieFullRange)) {
        // Switches the processor features off until the end of this block, so the same frame is
        // blitted a second time by the plain code and must give its own recorded sum.
        const test::WithoutFeatures plain(test::WithoutFeatures::All);
        sums["plain"] = pictureChecksum(movie);
    }
    const auto add = [&](const char* key, const VeskPlane& plane, u32 shrink) {
        // An absent plane adds no key. The maps are compared whole, so a plane that is missing or
        // one too many fails the test just as a wrong sum does.
        if (!plane.pixels) return;
        sums[key] = test::checksum(plane.pixels, divideUp(movie.unscaledWidth, shrink),
                                   divideUp(movie.unscaledHeight, shrink), plane.pitch);
    };
    const VeskPlaneBuffer& planes = movie.planes->finished();
    add("y", planes.luma, 1);
    add("a", planes.alpha, 1);
    if (!(movie.flags & MovieGrey)) {
        add("c1", planes.chroma1, 2);
        add("c2", planes.chroma2, 2);
    }
    return sums;
}

class Vesk1Vector : public testing::TestWithParam<std::string> {};

TEST_P(Vesk1Vector, DecodesBitForBit) {
    const test::Vector vector(GetParam());
    const OwnedMovie movie(VeskMovieOpen(vector.input.c_str(), OpenNoReaderThread | OpenAlpha));
    ASSERT_TRUE(movie) << lastError();
    EXPECT_EQ(movie->width, vector.width);
    EXPECT_EQ(movie->height, vector.height);
    ASSERT_EQ(movie->frameCount, vector.frames.size());
    for (const Checksums& expected : vector.frames) {
        VeskMovieDecode(movie.get());
        // Stops at the first wrong frame, since later frames are predicted from earlier ones and
        // would only repeat the error.
        ASSERT_EQ(frameChecksums(*movie), expected) << "frame " << movie->currentFrame;
        VeskMovieAdvance(movie.get());
    }
}

TEST_P(Vesk1Vector, DecodesSliceBySliceFromMemory) {
    const test::Vector vector(GetParam());
    const test::Bytes image = test::readFile(vector.input);
    const OwnedMovie movie = openImage(image, OpenAlpha);
    ASSERT_TRUE(movie) << lastError();
    for (u32 frame = 0; frame < std::min(movie->frameCount, 4u); frame++) {
        // One frame in two calls, with the higher slice first, so neither may depend on the
        // other's having run. The call that starts the frame returns true, the one that ends it
        // false.
        EXPECT_TRUE(VeskMovieDecodeSlices(movie.get(), sliceRange(1, 1) | SlicesStartFrame));
        EXPECT_FALSE(VeskMovieDecodeSlices(movie.get(), sliceRange(0, 1) | SlicesEndFrame));
        ASSERT_EQ(frameChecksums(*movie), vector.frames[frame]) << "frame " << movie->currentFrame;
        VeskMovieAdvance(movie.get());
    }
}

INSTANTIATE_TEST_SUITE_P(All, Vesk1Vector, testing::ValuesIn(test::vectorsNamed("vesk1-")), test::vectorName);

// The track's frames in order, cut at the length that the movie's duration gives.
test::Bytes readTrack(VeskInstance& movie, VeskTrackReader& reader) {
    test::Bytes pcm;
    test::Bytes buffer(reader.bufferSize);
    // Frames count from 1. The movie may stand at its end after an earlier read, and a track is
    // read for the movie's current frame.
    VeskMovieSeek(&movie, 1);
    for (u32 frame = 0; frame < movie.frameCount; frame++) {
        // The read fills the buffer and gives the byte count before insert begins to copy, as
        // arguments are evaluated before the call.
        pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + VeskTrackRead(&reader, buffer.data()));
        VeskMovieAdvance(&movie);
    }
    const u64 bytesPerSecond = reader.rate * reader.channels * reader.bits / 8;
    // Multiplies before it divides, then rounds down to four bytes. For 22050 bytes a second and 7
    // frames at 30/1 that is 5145, cut to 5144.
    const u64 total = bytesPerSecond * movie.frameCount * movie.rateDenominator / movie.rateNumerator / 4 * 4;
    pcm.resize(std::min(pcm.size(), size_t(total)));
    return pcm;
}

class VeskTrackVector : public testing::TestWithParam<std::string> {};

TEST_P(VeskTrackVector, DecodesWithinTolerance) {
    const test::Vector vector(GetParam());
    const OwnedMovie movie(VeskMovieOpen(vector.input.c_str(), OpenNoReaderThread | OpenNoPlanes));
    ASSERT_TRUE(movie) << lastError();
    for (const test::SoundTrack& sound : vector.sounds) {
        SCOPED_TRACE(sound.pcmPath);
        // The vector names a track by its id, but opening takes the index in trackIds.
        const u32* const id = std::find(movie->trackIds, movie->trackIds + movie->trackCount, sound.track);
        const Owned<VeskTrackReader> reader(VeskTrackOpen(movie.get(), u32(id - movie->trackIds)));
        ASSERT_TRUE(reader);
        EXPECT_EQ(std::tuple(reader->rate, reader->bits, reader->channels),
                  std::tuple(sound.rate, sound.bits, sound.channels));
        EXPECT_TRUE(test::soundMatches(readTrack(*movie, *reader), sound));
    }
}

// A seek alone keeps what the last frame read held back, and the first frame fades in from it; after a
// restart the track begins as at open.
TEST_P(VeskTrackVector, BeginsAsAtOpenAfterARestart) {
    const test::Vector vector(GetParam());
    const OwnedMovie movie(VeskMovieOpen(vector.input.c_str(), OpenNoReaderThread | OpenNoPlanes));
    ASSERT_TRUE(movie) << lastError();
    for (u32 index = 0; index < movie->trackCount; index++) {
        SCOPED_TRACE(testing::Message() << "track " << movie->trackIds[index]);
        const Owned<VeskTrackReader> reader(VeskTrackOpen(movie.get(), index));
        ASSERT_TRUE(reader);
        // Has to be the first read after opening, as it is the measure for the other two.
        // Comparing inside the macro's argument also keeps a failure from printing whole tracks.
        const test::Bytes fresh = readTrack(*movie, *reader);
        EXPECT_FALSE(readTrack(*movie, *reader) == fresh);
        VeskTrackRestart(reader.get());
        EXPECT_TRUE(readTrack(*movie, *reader) == fresh);
    }
}

INSTANTIATE_TEST_SUITE_P(All, VeskTrackVector, testing::ValuesIn(test::vectorsNamed("sound-")),
                         test::vectorName);

}  // namespace
}  // namespace zor::vesk
