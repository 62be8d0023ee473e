#include "support/vectors.h"

#include <algorithm>

#include "support/sound.h"

namespace test {
namespace {

std::vector<std::string> soundVectors() {
    std::vector<std::string> paths;
    for (const char* prefix : {"resample-", "sound-", "glint-"}) {
        for (const std::string& path : vectorsNamed(prefix)) {
            if (!Vector(path).sounds.empty()) paths.push_back(path);
        }
    }
    return paths;
}

// Same length and every byte the same; otherwise where they part.
testing::AssertionResult sameBytes(const Bytes& got, const Bytes& wanted) {
    if (got.size() != wanted.size()) {
        return testing::AssertionFailure() << got.size() << " bytes, not " << wanted.size();
    }
    const auto parted = std::ranges::mismatch(got, wanted);
    if (parted.in1 == got.end()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "byte " << parted.in1 - got.begin() << " is " << int{*parted.in1}
                                       << ", not " << int{*parted.in2};
}

using SFileVectors = testing::TestWithParam<std::string>;

TEST_P(SFileVectors, MatchInPiecesOfAnySize) {
    const Vector vector(GetParam());
    const WorkingDirectory directory(vector.directory);
    for (const SoundTrack& track : vector.sounds) {
        for (const uint32_t pieceBytes : {7, 100000}) {
            SCOPED_TRACE(testing::Message() << "track " << track.track << " in pieces of " << pieceBytes);
            const Sound sound =
                openSound(vector.input, vector.switches + " /T" + std::to_string(track.track));
            ASSERT_TRUE(sound);
            EXPECT_EQ((SoundFormat{sound->outRate, sound->outBits, sound->outChannels}),
                      (SoundFormat{track.rate, track.bits, track.channels}));
            EXPECT_TRUE(soundMatches(readSound(sound, pieceBytes), track));
        }
    }
}

// A reset starts the source afresh: the first frame of a transform-coded track does not fade in from the
// last one heard. Rate conversion carries its counters across a reset, so only tracks heard at their own
// rate start exactly as they did.
TEST_P(SFileVectors, GiveTheSameBytesAfterAReset) {
    const Vector vector(GetParam());
    const WorkingDirectory directory(vector.directory);
    for (const SoundTrack& track : vector.sounds) {
        SCOPED_TRACE(testing::Message() << "track " << track.track);
        const Sound sound = openSound(vector.input, vector.switches + " /T" + std::to_string(track.track));
        ASSERT_TRUE(sound);
        if (sound->inRate != sound->outRate) continue;
        const Bytes first = readSound(sound, 100000);
        SFileReset(sound.get());
        EXPECT_TRUE(sameBytes(readSound(sound, 100000), first));
    }
}

INSTANTIATE_TEST_SUITE_P(All, SFileVectors, testing::ValuesIn(soundVectors()), vectorName);

TEST(SFileSox, FilesAreReadSampleForSample) {
    for (const SoundFormat format :
         {SoundFormat{8000, 8, 1}, {11025, 8, 2}, {22050, 16, 1}, {48000, 16, 2}}) {
        const std::string stem = mediaPath("sfile") + "/" + std::to_string(format.rate);
        const Sound sound = openSound(stem + ".wav");
        ASSERT_TRUE(sound);
        EXPECT_EQ((SoundFormat{sound->inRate, sound->inBits, sound->inChannels}), format);
        EXPECT_EQ(readSound(sound), readFile(stem + ".pcm"));
    }
}

}  // namespace
}  // namespace test
