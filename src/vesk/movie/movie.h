// Vesk movies as the front ends see them. Each frame is decoded, copied and left in turn:
//
//     const OwnedMovie movie(VeskMovieOpen(name, OpenNoReaderThread));
//     VeskMovieDecode(movie.get());
//     VeskMovieBlit(movie.get(), pixels, pitch, movie->height, movie->width, movie->height, 5);
//     VeskMovieAdvance(movie.get());
#pragma once

#include <atomic>
#include <memory>

#include "core/bytes.h"
#include "vesk/planes.h"

namespace zor::vesk {

enum OpenFlags : u32 {
    OpenAtStartOffset = 0x20,
    OpenKeepThreads = 0x40,  // the reader thread outlives its last movie
    OpenLoop = 0x80,         // at the end of the file, move the drive back to the first frame once
    OpenSoundOnly = 0x100,   // becomes OpenNoPlanes
    OpenNoPlanes = 0x400,    // nothing is decoded or copied
    OpenOverrideRate = 0x1000,
    OpenPreload = 0x2000,
    OpenRequestedTracks = 0x4000,  // tracks are read, never played, so the request is always for none
    OpenAlpha = 0x100000,          // decode the alpha plane; stays set only if the movie has one
    OpenNoRingFill = 0x200000,
    OpenSimulateRate = 0x400000,
    OpenFromHandle = 0x800000,  // the source is an os::FileHandle, which stays the caller's
    OpenIoBufferSize = 0x1000000,
    OpenIoInstaller = 0x2000000,
    OpenFromMemory = 0x4000000,  // the source is the whole movie, which must outlive the instance
    OpenNoReaderThread = 0x8000000,
    OpenScaleMode = 0x70000000,  // first generation; 0 takes the header's mode and 7 none
};

// What the open adds to those in VeskInstance::flags.
enum MovieFlags : u32 {
    MovieSliceCode = 0x3,
    MovieFullRange = 0x10,
    MovieOlderCoding = 0x8000,
    MovieChromaSwapped = 0x10000,
    MovieGrey = 0x20000,
};

class VeskFile;

// Attaches file to the bytes that source names; false when there are none.
using VeskIoInstaller = bool (*)(VeskFile& file, const void* source, u32 flags);

// Each setting counts only together with its flag.
struct VeskMovieOpenSettings {
    static constexpr u32 None = 0xFFFFFFFF;

    u64 startOffset = 0;       // OpenAtStartOffset: of the movie within its file
    u32 rateNumerator = None;  // OpenOverrideRate
    u32 rateDenominator = 1;
    u32 ioBufferSize = None;              // OpenIoBufferSize; 0 is none too
    u32 simulatedRate = None;             // OpenSimulateRate: bytes per second; 0 is none too
    VeskIoInstaller installer = nullptr;  // OpenIoInstaller
    u32 imageSize = None;                 // OpenFromMemory; with none the header's size is trusted
};

// An open movie. Callers read its fields and write only decodeVideo.
struct VeskInstance {
    u32 width;  // after the scale mode
    u32 height;
    u32 frameCount;
    u32 currentFrame;  // from 1
    u32 previousFrame;
    u32 rateNumerator;
    u32 rateDenominator;
    std::atomic<bool> readError;  // final: no frame is decoded or made current after it
    std::atomic<u32> flags;       // OpenFlags and MovieFlags
    u32 headerFlags;
    u32 videoResult;  // of the last frame: the percentage that changed; 1 in the second generation
    u32 trackCount;   // at most 256
    bool decodeVideo;
    VeskPlaneSet* planes;  // null with OpenNoPlanes
    u32 signature;
    u32 frameSize;  // of the current frame in the file
    bool keyFrame;
    u32 serial;
    u32 unscaledWidth;
    u32 unscaledHeight;
    const u32* largestChunks;  // these three hold one word for each track
    const u32* trackWords;
    const u32* trackIds;
};

// Opens the file named by source, or the handle or image that it is, and makes frame 1 current. Null on any
// failure; lastError() then tells why.
VeskInstance* VeskMovieOpen(const void* source, u32 flags, const VeskMovieOpenSettings& settings = {});

// Why the last open in the process failed; empty when it did not.
const char* lastError();

// For an installer that has a better reason than "Error opening file.". The text must be static.
void VeskRecordError(const char* text);

// Accepts null. No other thread may be using the movie.
void VeskMovieClose(VeskInstance* instance);

struct CloseMovie {
    void operator()(VeskInstance* instance) const { VeskMovieClose(instance); }
};

using OwnedMovie = std::unique_ptr<VeskInstance, CloseMovie>;

// Decodes the current frame into the planes, unless that was done already.
void VeskMovieDecode(VeskInstance* instance);

enum SliceRequest : u32 { SlicesStartFrame = 0x100, SlicesEndFrame = 0x200 };

constexpr u32 sliceRange(u32 first, u32 count) {
    return first | count << 4;
}

// VeskMovieDecode in steps: request is a sliceRange() with SliceRequest flags. Between a frame's start and
// its end, threads may decode disjoint ranges at once. True when the range was decoded and the frame not
// ended.
bool VeskMovieDecodeSlices(VeskInstance* instance, u32 request);

u32 sliceCount(const VeskInstance& instance);

// Converts the top left width by height output pixels of the last decoded frame into a surface of destRows
// rows of 32-bit pixels, stored bottom-up if pitch is negative. The low bits of copyFlags are the surface
// type: 3 for B, G, R, 0; 4 for R, G, B, 0; 5 and 6 for the same with alpha.
void VeskMovieBlit(VeskInstance* instance, void* dest, i32 pitch, u32 destRows, u32 width, u32 height,
                   u32 copyFlags);

// Makes the next frame current; after the last comes the first.
void VeskMovieAdvance(VeskInstance* instance);

// Makes frame current, held to 1..frameCount, without decoding anything on the way.
void VeskMovieSeek(VeskInstance* instance, u32 frame);

}  // namespace zor::vesk
