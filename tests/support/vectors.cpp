/*
 * Reads the descriptions of test vectors and compares decoded pictures and sounds with them. A
 * Vector is filled line by line from its text file, each line starting with a keyword; lines with
 * other words are passed over. Broken or absent test data throws, while a wrong decoding result
 * comes back as a checksum or an assertion result for the test to judge.
 */
#include "support/vectors.h"

#include <zlib.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace test {

namespace fs = std::filesystem;

// The input is the .gln beside the description if there is one, else the .vsk; an "input" line
// replaces either.
Vector::Vector(const std::string& path)
    : directory(fs::path(path).parent_path().generic_string()),
      input(path + (fs::exists(path + ".gln") ? ".gln" : ".vsk")) {
    std::istringstream lines(readText(path + ".txt"));
    size_t frameCount = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word >> std::ws;
        if (word == "input") {
            std::getline(words, word);
            input = directory + "/" + word;
        } else if (word == "switches") {
            // A bare "switches" line means none. On such a line getline fails and leaves the
            // string alone, so without this the default would stay.
            switches.clear();
            std::getline(words, switches);
        } else if (word == "video") {
            words >> width >> height >> frameCount;
        } else if (word == "sound") {
            SoundTrack& sound = sounds.emplace_back();
            words >> sound.track >> sound.rate >> sound.bits >> sound.channels >> sound.tolerance;
            sound.pcmPath = path + ".track" + std::to_string(sound.track) + ".pcm";
        } else if (word == "frame") {
            // Takes pairs of a key and a hexadecimal sum: "frame picture=ff y=10" stores 255 and
            // 16. White space is skipped before each key, or the second would be " y".
            auto& sums = frames.emplace_back();
            while (std::getline(words >> std::ws, word, '=')) words >> std::hex >> sums[word];
        }
    }
    // The "video" line tells how many frames must follow, so a description cut short is noticed.
    // One with neither frames nor sounds would test nothing.
    if (frames.size() != frameCount || (frames.empty() && sounds.empty())) {
        throw std::runtime_error(path + " is incomplete");
    }
}

std::vector<std::string> vectorsNamed(const std::string& prefix) {
    std::vector<std::string> paths;
    for (const char* folder : {"tests/data/vectors/", "tests/data/clips/", "samples/"}) {
        for (const auto& entry : fs::directory_iterator(sourcePath(folder))) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() == ".txt" && stem.starts_with(prefix)) {
                paths.push_back(sourcePath(folder + stem));
            }
        }
    }
    if (paths.empty()) throw std::runtime_error("no vector is named " + prefix);
    // A directory is listed in no particular order; sorting keeps the order of the tests stable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// GoogleTest takes only letters, digits and underscores in these names, so "glint-a" becomes
// "glint_a".
std::string vectorName(const testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).filename().string();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

uint32_t checksum(const void* pixels, size_t rowBytes, size_t rows, ptrdiff_t pitch) {
    uLong sum = 0;
    for (size_t y = 0; y < rows; y++) {
        // The sum carries on from row to row, as if the rows lay end to end. The signed row number
        // lets a negative pitch walk upwards.
        sum = crc32(sum, static_cast<const Bytef*>(pixels) + ptrdiff_t(y) * pitch, uInt(rowBytes));
    }
    return uint32_t(sum);
}

testing::AssertionResult soundMatches(const Bytes& pcm, const SoundTrack& expected) {
    const Bytes wanted = readFile(expected.pcmPath);
    // Compared first, because the loop below reads both sounds at the same offsets.
    if (pcm.size() != wanted.size()) {
        return testing::AssertionFailure() << pcm.size() << " bytes, not " << wanted.size();
    }
    const auto sample = [&](const Bytes& bytes, size_t at) {
        // Samples of 8 bits are unsigned, those of 16 signed with the low byte first.
        return expected.bits == 8 ? int{bytes[at]} : int{int16_t(bytes[at] | bytes[at + 1] << 8)};
    };
    for (size_t at = 0; at < wanted.size(); at += expected.bits / 8) {
        if (std::abs(sample(pcm, at) - sample(wanted, at)) <= expected.tolerance) continue;
        return testing::AssertionFailure()
               << "the sample at byte " << at << " is " << sample(pcm, at) << ", not " << sample(wanted, at);
    }
    return testing::AssertionSuccess();
}

}  // namespace test
