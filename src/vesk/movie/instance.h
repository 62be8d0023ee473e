// All of an open movie, for the files of this folder.
#pragma once

#include "vesk/movie/header.h"
#include "vesk/movie/io_provider.h"
#include "vesk/movie/video.h"

namespace zor::vesk {

struct Movie : VeskInstance {
    static constexpr u32 NoFrame = 0xFFFFFFFF;

    Movie() : VeskInstance{} {}
    ~Movie();

    VeskHeader header{};
    FrameTable frames;  // in the record's own block, as are the tables of the tracks
    u32 framesPerSecond = 1;

    // Frames lie either all in memory, from the first on, or are read one by one into frameBuffer.
    Owned<u8[]> ioBlock;
    const u8* preloaded = nullptr;
    u8* frameBuffer = nullptr;
    VeskIoProvider io{flags};

    // The current frame. While its read is pending, whoever holds priorityLock may do that read.
    const u8* frameData = nullptr;
    u32 frameToRead = 0;
    u32 readHorizon = 0xF0000000;  // the offset at which the last frame read ended
    std::atomic<bool> readPending{false};
    Lock priorityLock{"Vesk instance priority io mutex"};

    Owned<Video> video;
    VeskSliceLayout layout{};
    u32 lastDecodedFrame = 0;
    std::atomic<u32> frameResult{0};  // the largest videoResult of the frame's slices so far

    bool usesReaderThread = false;
    Movie* nextListed = nullptr;
    std::atomic<bool> closing{false};
};

inline Movie& movieOf(VeskInstance* instance) {
    return *recordOf<Movie>(instance);
}

// Makes a frame current, 1 to frameCount, and sets its read going.
void VeskSetFrame(Movie& movie, u32 frame);

// Does the pending read, if there is one. The caller holds priorityLock.
void readPendingFrame(Movie& movie);

// Returns once no read is pending; false when the movie has had a read error.
bool VeskWaitFrameIO(Movie& movie);

// The current frame from the sound chunk of this track on, or from its video for the track count. Each chunk
// is a 32-bit length and that many bytes; the reader has overrun when one of those before leaves the frame.
ByteReader frameFromChunk(const Movie& movie, u32 track);

}  // namespace zor::vesk
