// The kinds of sound source. Each is one file behind a SoundSource; open.cpp tries them in turn.
#pragma once

#include "core/memory.h"
#include "zorutil/sfile.h"

namespace zor::sfile {

struct SoundSource;

constexpr u32 DefaultBufferSize = 16384;

// The record behind every SFile that the library hands out.
struct SFileState : SFile {
    const SoundSource* source;
    Owned<u8[]> buffer;  // inBuffer
    u64 selectionSkip;   // startSkip at its full width
    u32 depth;           // the number of lists above this record

    // A movie's frames per second, for a selection by frame numbers; with a part of 0 they are milliseconds.
    u32 frameRateNumerator;
    u32 frameRateDenominator;
};

struct OpenRequest {
    u32 track;
    u32 rawFormat;
    u64 rawOffset;
    MessageCallback callback;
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

    // Whether the calls below run under the crash guard: a crash is then Opened::No, or the end of the sound.
    bool guarded = false;

    // Opens sound.name and sets its own handles, inRate, inBits, inChannels, total and, for a movie, the
    // frame rate; inBufferSize is DefaultBufferSize unless it sets another. The caller refuses formats other
    // than 8 or 16 bits in 1 or 2 channels at a rate above 0.
    Opened (*open)(SFileState& sound, const OpenRequest& request);

    // Makes the sound start this far in, now and after every reset. Null for a kind that cannot seek: the
    // bytes are then read and dropped.
    void (*startAt)(SFileState& sound, u32 milliseconds, u64 bytes) = nullptr;

    // Writes at most wanted bytes to sound.inFill and returns how many; 0 ends the sound.
    u32 (*read)(SFileState& sound, u32 wanted);

    void (*reset)(SFileState& sound);

    // Releases those handles that are set, and clears them. Also follows every open that did not succeed.
    void (*close)(SFileState& sound);
};

}  // namespace zor::sfile
