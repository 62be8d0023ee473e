#include "support/files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace test {
namespace {

#ifdef _WIN32
const std::string Root = "Z:";  // Wine's drive for the root directory
#else
const std::string Root;
#endif

std::string freshDirectory() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    std::string path = Root + ZORUTIL_BINARY_DIR "/scratch/" + name;
    std::filesystem::create_directories(path);
    for (const auto& entry : std::filesystem::directory_iterator(path)) std::filesystem::remove_all(entry);
    return path;
}

}  // namespace

bool isEmulated() {
    return std::getenv("ZORUTIL_EMULATED") != nullptr;
}

std::string sourcePath(const std::string& name) {
    return Root + ZORUTIL_SOURCE_DIR "/" + name;
}

std::string vectorPath(const std::string& name) {
    return sourcePath("tests/data/vectors/" + name);
}

std::string mediaPath(const std::string& name) {
    return Root + ZORUTIL_BINARY_DIR "/media/" + name;
}

Bytes readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + name);
    Bytes bytes(size_t(in.tellg()));
    in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

std::string readText(const std::string& name) {
    const Bytes bytes = readFile(name);
    return {bytes.begin(), bytes.end()};
}

void writeFile(const std::string& name, std::span<const uint8_t> bytes) {
    writeText(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void writeText(const std::string& name, std::string_view text) {
    if (!(std::ofstream(name, std::ios::binary) << text)) throw std::runtime_error("cannot write " + name);
}

void put16(Bytes& bytes, uint32_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

void put32(Bytes& bytes, uint32_t value) {
    put16(bytes, value);
    put16(bytes, value >> 16);
}

void putText(Bytes& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

Bytes randomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = uint8_t(random());
    return bytes;
}

WorkingDirectory::WorkingDirectory(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

InScratchDirectory::InScratchDirectory() : directory_(freshDirectory()) {}

}  // namespace test
