#include "support/vectors.h"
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
