/*
 * Plays the recorded movies whose names start with "glint-" and compares them with stored results.
 * One test takes checksums of the picture and palette frame by frame, another joins a track's
 * chunks and compares the sound, and the last plays a track three times to see what a rewind and a
 * restart carry over. All of them take the frames in order, since a frame's data is read by the
 * advance that leads to it.
 */
#include "support/vectors.h"

#include "glint/player.h"

namespace {

using namespace test;

class GlintVectors : public testing::TestWithParam<std::string> {};

TEST_P(GlintVectors, IndicesAndPalettesMatch) {
    const Vector vector(GetParam());
    GlintPlayer movie(vector.input);
    ASSERT_TRUE(movie);
    ASSERT_EQ(movie->header.width, vector.width);
    ASSERT_EQ(movie->header.height, vector.height);
    ASSERT_EQ(movie->header.frames, vector.frames.size());
    for (const auto& frame : vector.frames) {
        const Bytes& picture = movie.decode();
        EXPECT_EQ(checksum(picture.data(), picture.size()), frame.at("index")) << movie->frameIndex;
        EXPECT_EQ(checksum(&movie->palette, sizeof movie->palette), frame.at("palette")) << movie->frameIndex;
        movie.advance();
    }
    EXPECT_FALSE(movie->readError);
}

TEST_P(GlintVectors, SoundMatches) {
    const Vector vector(GetParam());
    for (const SoundTrack& track : vector.sounds) {
        GlintPlayer movie(vector.input);
        Bytes pcm;
        for (uint32_t frame = 0; frame < movie->header.frames; frame++, movie.advance()) {
            // Tracks are numbered from 1 in the vector and from 0 in the player.
            const Bytes chunk = movie.sound(track.track - 1);
            pcm.insert(pcm.end(), chunk.begin(), chunk.end());
        }
        // The sound input cuts a track to the movie's duration.
        pcm.resize(std::min(pcm.size(), readFile(track.pcmPath).size()));
        EXPECT_TRUE(soundMatches(pcm, track)) << "track " << track.track;
    }
}

// A rewind alone goes on fading the first frame of a transform-coded track in from the last frame read;
// after a restart of the sound every track begins as at open.
TEST_P(GlintVectors, SoundBeginsAsAtOpenAfterARestart) {
    const Vector vector(GetParam());
    for (const SoundTrack& track : vector.sounds) {
        SCOPED_TRACE(testing::Message() << "track " << track.track);
        GlintPlayer movie(vector.input);
        const auto whole = [&] {
            Bytes pcm;
            for (uint32_t frame = 0; frame < movie->header.frames; frame++, movie.advance()) {
                const Bytes chunk = movie.sound(track.track - 1);
                pcm.insert(pcm.end(), chunk.begin(), chunk.end());
            }
            // Every pass ends back at the first frame, so the next one starts there.
            movie.rewind();
            return pcm;
        };
        const Bytes fresh = whole();
        const GlintAudioWord word = movie->header.audio[track.track - 1];
        const bool fadesIn =
            word.has(GlintAudioWord::Compressed) && word.has(GlintAudioWord::Dct | GlintAudioWord::Fft);
        // Exactly one of the two must hold: the second pass equals the first, or the track fades
        // in. A transform-coded track that did not change would fail as well.
        EXPECT_NE(whole() == fresh, fadesIn);
        // The rewind has already been done, so this clears just what the sound decoder remembers.
        zor::GlintRestartTrackAudio(movie.operator->());
        EXPECT_TRUE(whole() == fresh);
    }
}

INSTANTIATE_TEST_SUITE_P(All, GlintVectors, testing::ValuesIn(vectorsNamed("glint-")), vectorName);

}  // namespace
