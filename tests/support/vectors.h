// The conformance vectors; tests/data/README.md describes their files.
#pragma once

#include <cstddef>
#include <map>

#include "support/files.h"

namespace test {

struct SoundTrack {
    uint32_t track, rate, bits, channels;
    int tolerance;
    std::string pcmPath;
};

struct Vector {
    // path is that of the description, without ".txt".
    explicit Vector(const std::string& path);

    std::string directory;  // names inside a list file are relative to it
    std::string input;      // with the directory
    std::string switches = "/Z1000";
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::map<std::string, uint32_t>> frames;  // checksums by key: "picture", "y", ...
    std::vector<SoundTrack> sounds;
};

// The paths of the vectors and clips whose names start with prefix; never empty. For a table of tests:
//     INSTANTIATE_TEST_SUITE_P(All, Suite, testing::ValuesIn(test::vectorsNamed("glint-")),
//     test::vectorName);
std::vector<std::string> vectorsNamed(const std::string& prefix);
std::string vectorName(const testing::TestParamInfo<std::string>& info);

// CRC-32 of rows without their padding.
uint32_t checksum(const void* pixels, size_t rowBytes, size_t rows = 1, ptrdiff_t pitch = 0);

// Same length, and every sample within the track's tolerance.
testing::AssertionResult soundMatches(const Bytes& pcm, const SoundTrack& expected);

}  // namespace test
