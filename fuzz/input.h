// What the fuzz targets share.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "core/bytes.h"
#include "posix/faults.h"

namespace fuzz {

// One input: its bytes, the same as a file, and settings to open it with. While it lives, blocks beyond a
// limit fail as they would on a small machine, and a block that outlives it is a finding.
class Input {
public:
    Input(const u8* data, size_t size, u32 largestBlock = 8 << 20) : bytes_(data, size) {
        for (const u8 byte : bytes_.last(std::min<size_t>(size, 8))) state_ = state_ * 131 + byte;
        state_ += size;
        posix::faults.largestBlock = largestBlock;
    }

    ~Input() {
        if (!path_.empty()) std::remove(path_.c_str());
        require(posix::liveBlocks() == blocksBefore_, "a block was not freed");
        require(posix::openFiles() == filesBefore_, "a file was not closed");
    }

    Input(const Input&) = delete;

    zor::ByteSpan bytes() const { return bytes_; }

    // Writes the bytes to a file with this extension, once, and returns its name.
    const char* file(const char* extension) {
        path_ = "/dev/shm/zorutil-fuzz-" + std::to_string(getpid()) + extension;
        std::FILE* out = std::fopen(path_.c_str(), "wb");
        require(out, "the input cannot be written");
        if (!bytes_.empty()) std::fwrite(bytes_.data(), 1, bytes_.size(), out);
        std::fclose(out);
        return path_.c_str();
    }

    // A number below limit. Choices follow from the input's size and last bytes, so a seed is a plain media
    // file and a finding repeats.
    u32 choose(u32 limit) {
        state_ = state_ * 6364136223846793005 + 1442695040888963407;
        return u32(state_ >> 33) % limit;
    }

    template <class T>
    T oneOf(std::initializer_list<T> values) {
        return values.begin()[choose(u32(values.size()))];
    }

    static void require(bool holds, const char* otherwise) {
        if (holds) return;
        std::fprintf(stderr, "%s\n", otherwise);
        std::abort();
    }

private:
    zor::ByteSpan bytes_;
    std::string path_;
    u64 state_ = 0;
    i64 blocksBefore_ = posix::liveBlocks();
    i64 filesBefore_ = posix::openFiles();
};

}  // namespace fuzz
