// The kinds of sound source. Each is one file behind a SoundSource; open.cpp tries them in turn.
#pragma once

#include "core/memory.h"
#include "os/guard.h"
#include "zorutil/sfile.h"

namespace zor::sfile {

struct SoundSource;

constexpr u32 DefaultBufferSize = 16384;

// The record behind every SFile that the library hands out.
struct SFileState : SFile {
    const SoundSource* source;
    Owned<u8[]> buffer;  // inBuffer
    u64 selectionSkip;   // startSkip at its full width
    bool exhausted;      // a source may set this when it has nothing more to read
    bool outOfMemory;    // sound was lost for want of a buffer
    u32 depth;           // the number of lists above this record

    // inFrames * outRate - outFrames * inRate, which holds on when those counters wrap.
    i64 inputLead;

    // A movie's frames per second, for a selection by frame numbers; with a part of 0 they are milliseconds.
    u32 frameRateNumerator;
    u32 frameRateDenominator;
};

// The arguments of SFileOpen, and what a list adds for its entries.
struct OpenRequest {
    const char* name;
    u32 outRate = 0;
    u32 outBits = 0;
    u32 outChannels = 0;
    i32 start = 0;
    i32 end = 0;
    u32 track = 0;
    u32 rawFormat = 0;
    u64 rawOffset = 0;
    MessageCallback callback = nullptr;

    u64 startDelay = 0;  // milliseconds added to the start
    u32 depth = 0;
    u32* entriesLeft = nullptr;  // that the outermost list and all within it may still open
};

enum class Opened {
    Yes,
    No,      // the next kind is tried
    Failed,  // the reason has been reported, and the open fails
};

struct SoundSource {
    SFileKind kind;
    const char* typeText;
    const char* defaultExtension;

    // Opens sound.name and sets its own handles, inRate, inBits, inChannels, total and, for a movie, the
    // frame rate; inBufferSize is DefaultBufferSize unless it sets another. The caller refuses formats other
    // than 8 or 16 bits in 1 or 2 channels at a rate above 0.
    Opened (*open)(SFileState& sound, const OpenRequest& request) = nullptr;

    // Makes the sound start this far in, now and after every reset; false when the source failed at it, and
    // the open fails. Null for a kind that cannot seek: the bytes are then read and dropped.
    bool (*startAt)(SFileState& sound, u32 milliseconds, u64 bytes) = nullptr;

    // Writes at most wanted bytes to sound.inFill and returns how many; 0 ends the sound. A kind that reads
    // whole movie frames may instead write up to inBufferSize bytes, and make that larger with growBuffer.
    u32 (*read)(SFileState& sound, u32 wanted) = nullptr;

    // Goes back to the start of the selection. A source that can no longer be read sets remaining to 0.
    void (*reset)(SFileState& sound) = nullptr;

    // Releases those handles that are set, and clears them. Also follows every open that did not succeed.
    void (*close)(SFileState& sound) = nullptr;
};

extern const SoundSource WaveSource;
extern const SoundSource GlintSource;
extern const SoundSource VeskSource;
extern const SoundSource EmbeddedSource;
extern const SoundSource DirectShowSource;
extern const SoundSource AviSource;
extern const SoundSource QuickTimeSource;
extern const SoundSource ListSource;

// The kinds that call the platform's code run each of their calls under the crash guard, and take a crash for
// a failure: what work() returns, or onCrash after a crash. A crash in an open is then Opened::No, one in a
// read the end of the sound.
template <class Result, class Work>
Result guardedCall(Result onCrash, Work work) {
    Result result = onCrash;
    return os::guarded([&] { result = work(); }) ? result : onCrash;
}

// The same for a reset, after a crash in which the sound ends.
template <class Work>
void guardedReset(SFileState& sound, Work work) {
    if (!os::guarded(work)) sound.remaining = 0;
}

// Makes inBufferSize at least size and keeps the unread bytes. False, with nothing changed, without memory.
bool growBuffer(SFileState& sound, u32 size);

}  // namespace zor::sfile
