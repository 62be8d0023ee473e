// The decoder's side of an open movie, shared by the open, the frame cycle and the sound.
#pragma once

#include "audio/decoder.h"
#include "glint/delta_sound.h"
#include "glint/glint.h"
#include "glint/input.h"
#include "glint/video.h"

namespace zor::glint {

enum HeaderFlags : u32 {
    RingFrame = 1,  // one more frame leads from the last picture back to the first
    Interlaced = 2,
    Doubled = 4,
};

// Interlaced, Doubled or 0.
constexpr u32 lineModeOf(const GlintHeader& header) {
    const u32 mode = header.flags & (Interlaced | Doubled);
    return mode == (Interlaced | Doubled) ? 0 : mode;
}

// The low two bits of a frame's size word are flags of no concern to the decoder.
constexpr u32 bytesOf(u32 sizeWord) {
    return sizeWord & ~3u;
}

struct Movie : GlintInstance {
    Movie(os::FileHandle file, bool owned) : GlintInstance{}, input(file, owned) {}

    MovieInput input;
    Owned<u8[]> tables;  // holds the next two
    std::span<const u32> frameSizes;
    ByteSpan frameTypes;
    Owned<GlintWorkspace> workspace;
    GlintOutputInfo output{};

    bool preloaded = false;
    Owned<u8[]> ioBuffer;  // the current frame or, when preloaded, all frames
    u32 frame0Offset = 0;  // in the file
    u32 frameOffset = 0;   // of the current frame, from frame 0
    i32 paletteShownIndex = -1;

    // Each reaches from its start to the end of the current frame; empty when the frame has none.
    ByteSpan audioChunk[GlintTrackCount];
    ByteSpan videoData;
    bool videoLost = false;  // behind a chunk that leaves the frame

    // Made at their first need.
    Owned<DeltaTrees> deltaTrees;
    Owned<audio::AudioDecoder> audioDecoder[GlintTrackCount];
};

// Makes frame index the current one: moves the file to it, reads it and applies its palette.
void GlintSeekFrame(Movie& movie, u32 index);

}  // namespace zor::glint
