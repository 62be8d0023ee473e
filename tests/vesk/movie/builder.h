// Movies made to order, and a drive that tells how they are read.
#pragma once

#include <functional>

#include "support/files.h"
#include "support/movie_image.h"
#include "vesk/movie/instance.h"

namespace zor::vesk {

// The members are the whole description. bytes() works out counts, sizes and offsets afresh on
// each call, so a test may change any of them first.
struct TestMovie {
    struct Track {
        u32 largestChunk, word, id;
    };

    // Frames of random bytes; the first is a key frame.
    explicit TestMovie(u32 frameCount = 3, u32 frameSize = 100) {
        for (u32 i = 0; i < frameCount; i++) frames.push_back(test::randomBytes(frameSize, i));
    }

    // Lays out the header, its extra words, the track tables, the frame table with its spare
    // entries, and then the frames. By default that is 44 bytes of header and four table words, so
    // the frames start at 60, 160 and 260 and the file ends at 360.
    test::Bytes bytes() const {
        VeskHeader filled = header;
        filled.frameCount = u32(frames.size());
        filled.tableEntries = filled.frameCount + spareEntries;
        filled.trackCount = u32(tracks.size());
        test::Bytes file(sizeof filled + 4 * filled.extraWords(), 0xEE);
        // The counts have to be filled in before tableWords() is asked. The file holds only the
        // header and extra words so far, so this is where the first frame will land.
        u32 offset = u32(file.size()) + 4 * filled.tableWords();
        // Column by column: the largest chunks of all tracks, then all words, then all ids.
        for (const auto field : {&Track::largestChunk, &Track::word, &Track::id}) {
            for (const Track& track : tracks) test::put32(file, track.*field);
        }
        for (const test::Bytes& frame : frames) {
            // The comparison adds 1 for the first frame alone, which marks it as a key frame: 60
            // is stored as 61. The mark needs the lowest bit free, so offsets have to be even.
            test::put32(file, offset + (&frame == frames.data()));
            offset += u32(frame.size());
            // Starts from the value in header, so a larger one set by a test stays.
            filled.largestFrame = std::max(filled.largestFrame, u32(frame.size()));
        }
        // The end of the last frame, without which its size would be unknown.
        test::put32(file, offset);
        file.resize(file.size() + 4 * spareEntries);
        for (const test::Bytes& frame : frames) file.insert(file.end(), frame.begin(), frame.end());
        filled.sizeField = u32(file.size()) - 8;
        // Stored last, because the size and the largest frame are known only now.
        storeLe(file.data(), filled);
        return file;
    }

    VeskHeader header{fourCc("VSKi"), 0, 0, 0, 0, 16, 16, 10, 1, 0, 0};
    u32 spareEntries = 0;
    std::vector<Track> tracks;
    std::vector<test::Bytes> frames;
};

// The bytes of the current frame; none after a read error.
inline test::Bytes currentFrame(const OwnedMovie& instance) {
    Movie& movie = movieOf(instance.get());
    if (!VeskWaitFrameIO(movie)) return {};
    return {movie.frameData, movie.frameData + movie.frameSize};
}

// Whether the next so many frames have the bytes that they were made with.
inline testing::AssertionResult plays(const OwnedMovie& movie, const TestMovie& made, u32 frames) {
    // Frame numbers start at 1. Advancing from the last frame leads to the first, so the count may
    // exceed the movie's length. A read error gives no bytes and so fails the comparison.
    for (; frames > 0; frames--) {
        if (currentFrame(movie) != made.frames[movie->currentFrame - 1])
            return testing::AssertionFailure() << "frame " << movie->currentFrame << " is wrong";
        VeskMovieAdvance(movie.get());
    }
    return testing::AssertionSuccess();
}

// Padding included.
inline bool isAllZeros(const VeskPlane& plane, u32 rows) {
    return std::all_of(plane.pixels, plane.pixels + size_t{plane.pitch} * rows,
                       [](u8 pixel) { return pixel == 0; });
}

inline VeskIoProvider& ioOf(const OwnedMovie& movie) {
    return movieOf(movie.get()).io;
}

// The movie gets the address of this object as its file handle, so a Drive must stay in place and
// outlive the movies opened on it. Opening does not rewind: set position to 0 before opening
// another.
struct Drive {
    using Read = std::pair<u32, u32>;  // position and size
    using Reads = std::vector<Read>;

    explicit Drive(test::Bytes content) : bytes(std::move(content)) {}

    OwnedMovie open(u32 flags, VeskMovieOpenSettings settings = {}) {
        settings.installer = [](VeskFile& file, const void* drive, u32) {
            file.attach({read, seek, nullptr}, const_cast<void*>(drive));
            return true;
        };
        return OwnedMovie(VeskMovieOpen(this, flags | OpenIoInstaller, settings));
    }

    Reads takeReads() { return std::exchange(reads, {}); }

    static u32 read(void* handle, void* dest, u32 size) {
        Drive& drive = *static_cast<Drive*>(handle);
        // Logged before the size is cut to what is left, so a short read appears with the size
        // that was asked for.
        drive.reads.emplace_back(drive.position, size);
        if (drive.onRead) drive.onRead(drive.reads.size());
        // Cannot wrap as long as position lies within bytes, which seek() and the cut here
        // preserve. A test that shrinks bytes has to keep to that too.
        size = std::min(size, u32(drive.bytes.size()) - drive.position);
        std::copy_n(drive.bytes.begin() + drive.position, size, static_cast<u8*>(dest));
        drive.position += size;
        return size;
    }

    static bool seek(void* handle, u64 position) {
        Drive& drive = *static_cast<Drive*>(handle);
        if (position > drive.bytes.size()) return false;
        drive.position = u32(position);
        return true;
    }

    test::Bytes bytes;
    u32 position = 0;
    Reads reads;  // the first two are of the header and the tables
    std::function<void(size_t readCount)> onRead;
};

}  // namespace zor::vesk
