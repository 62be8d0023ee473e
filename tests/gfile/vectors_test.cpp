/*
 * Converts each recorded vector and compares the checksum of every frame with the recorded one. A
 * vector is named by its path; the test enters its directory, opens the input by its relative name
 * with the vector's switches, and reads to the end.
 */
#include "support/vectors.h"

#include "support/host.h"
#include "support/pictures.h"

using namespace test;

namespace {

// The key chooses which of a frame's checksums to expect. The current directory must already be
// the vector's, because the directory and the slash after it are cut off the path.
void expectPictures(const Vector& vector, const char* key) {
    MessageLog log;
    PictureInput input(vector.input.substr(vector.directory.size() + 1), vector.switches, log.callback);
    ASSERT_TRUE(input);
    ASSERT_EQ(input->outWidth, vector.width);
    ASSERT_EQ(input->outHeight, vector.height);
    ASSERT_EQ(input->outFrameCount, vector.frames.size());
    for (size_t i = 0; i < vector.frames.size(); i++) {
        // The end may be reported only after the last frame, neither earlier nor later.
        ASSERT_FALSE(input->endReached);
        const Pixels pixels = input.next();
        ASSERT_EQ(checksum(pixels.data(), 4 * pixels.size()), vector.frames[i].at(key)) << "frame " << i;
    }
    EXPECT_TRUE(input->endReached);
    EXPECT_EQ(log.atLevel(MessageError), Messages{});
    EXPECT_EQ(log.atLevel(MessageWarning), Messages{});
}

// Vectors without frames are left out here, which is what lets the test look at frames[0] unasked.
std::vector<std::string> withPictures(const char* prefix) {
    std::vector<std::string> paths = vectorsNamed(prefix);
    std::erase_if(paths, [](const std::string& path) { return Vector(path).frames.empty(); });
    return paths;
}

class GFileVector : public testing::TestWithParam<std::string> {};

TEST_P(GFileVector, DeliversItsPictures) {
    const Vector vector(GetParam());
    const WorkingDirectory directory(vector.directory);
    expectPictures(vector, "picture");
    if (vector.frames[0].contains("plain")) {
        // Lives to the end of the block, so only the second conversion runs without the features.
        const WithoutFeatures plain(WithoutFeatures::All);
        expectPictures(vector, "plain");
    }
}

INSTANTIATE_TEST_SUITE_P(Conversions, GFileVector, testing::ValuesIn(withPictures("convert-")), vectorName);
INSTANTIATE_TEST_SUITE_P(Glint, GFileVector, testing::ValuesIn(withPictures("glint-")), vectorName);
INSTANTIATE_TEST_SUITE_P(Vesk1, GFileVector, testing::ValuesIn(withPictures("vesk1-")), vectorName);
INSTANTIATE_TEST_SUITE_P(Vesk2, GFileVector, testing::ValuesIn(withPictures("vesk2-")), vectorName);

}  // namespace
