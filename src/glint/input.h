#pragma once

#include "core/bytes.h"
#include "core/memory.h"
#include "os/file.h"

namespace zor::glint {

// A movie's file. Once it has a ring, it is read in whole pages: large reads go straight to their buffer, and
// what the last page holds beyond them waits in the ring for the next read.
class MovieInput {
public:
    MovieInput(os::FileHandle file, bool owned) : file_(file), owned_(owned) {}
    MovieInput(const MovieInput&) = delete;
    ~MovieInput() { release(); }

    // Lets go of the file, closing it unless it is the caller's.
    void release();

    bool addRing();

    // The bytes delivered; fewer than count at the end of the file and on an error.
    u32 read(void* buffer, u32 count);
    bool readExactly(void* buffer, u32 count) { return read(buffer, count) == count; }

    // Only with a ring.
    void seek(u32 position);

private:
    static constexpr u32 PageSize = 4096;

    void refill(u32 count);

    os::FileHandle file_;
    bool owned_;
    Owned<u8[]> ring_;
    ByteSpan held_;  // of the ring, not yet handed out
};

}  // namespace zor::glint
