// The tests' files and surroundings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The emulator that stands in where the kernel runs no 32-bit code has neither.
#define NEEDS_THREADS_OR_WINDOWS() \
    if (test::isEmulated()) GTEST_SKIP()

namespace test {

using Bytes = std::vector<uint8_t>;

bool isEmulated();

std::string sourcePath(const std::string& name);  // from the root of the checkout
std::string vectorPath(const std::string& name);  // in tests/data/vectors
std::string mediaPath(const std::string& name);   // made by zorutil_test_media

Bytes readFile(const std::string& name);  // throws when it cannot
std::string readText(const std::string& name);
void writeFile(const std::string& name, std::span<const uint8_t> bytes);
void writeText(const std::string& name, std::string_view text);

// Append a little-endian value, or characters, to a file being put together.
void put16(Bytes& bytes, uint32_t value);
void put32(Bytes& bytes, uint32_t value);
void putText(Bytes& bytes, std::string_view text);

// Bytes that depend on the seed alone.
Bytes randomBytes(size_t count, uint32_t seed);

// Makes a directory the current one while it lives.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path);
    ~WorkingDirectory();

private:
    std::filesystem::path previous_;
};

// A fixture whose tests each run in an empty directory of their own, left in the build tree to look at.
class InScratchDirectory : public testing::Test {
protected:
    InScratchDirectory();

private:
    WorkingDirectory directory_;
};

}  // namespace test
