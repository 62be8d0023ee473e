// Glint movies: 8-bit video in blocks of 4 x 4 pixels, a changing palette and up to seven sound tracks.
// One thread at a time uses an instance; instances share nothing.
#pragma once

#include <span>

#include "os/types.h"
#include "zorutil/base.h"

constexpr u32 GlintTrackCount = 7;

// Describes a sound track; 0 for none.
struct GlintAudioWord {
    u32 word;

    constexpr u32 rate() const { return word & 0xFFFFFF; }
    constexpr u32 channels() const { return has(Stereo) ? 2 : 1; }
    constexpr u32 bits() const { return has(SixteenBit) ? 16 : 8; }
    constexpr bool has(u32 flags) const { return (word & flags) != 0; }

    // A compressed track with neither transform flag is coded as differences.
    static constexpr u32 Dct = 1u << 26;
    static constexpr u32 Fft = 1u << 27;
    static constexpr u32 Stereo = 1u << 28;
    static constexpr u32 SixteenBit = 1u << 29;
    static constexpr u32 Compressed = 1u << 31;
};

// The first bytes of a movie.
struct GlintHeader {
    u32 signature;
    u32 width;
    u32 height;  // in the file the stored rows; in an instance the picture's, twice as many in a line mode
    u32 frames;  // without the ring frame
    i32 speed;   // milliseconds per frame or, when negative, minus hundred-thousandths of a second
    u32 flags;
    u32 audioSize[GlintTrackCount];
    u32 treeBlockSize;
    u32 treeSize[4];
    GlintAudioWord audio[GlintTrackCount];
    u32 reserved;
};

// What callers read of an open movie. It has frames and pixels, and width x height is below 2^31.
struct GlintInstance {
    GlintHeader header;
    u32 paletteChanged;  // the current frame set a palette that was not delivered before
    RgbPalette palette;
    u32 frameIndex;  // of the current frame, from 0; the ring frame's is header.frames
    u32 frameBytes;  // of the current frame
    u32 readError;   // set for good by a short read; then only frameIndex still moves
    u32 frameTime;   // hundred-thousandths of a second
};

namespace zor {

enum GlintOpenFlags : u32 {
    GlintFromName = 0,
    GlintFromHandle = 0x1000,  // the movie starts at the handle's position; the handle stays the caller's
};

// source is a file name or an os::FileHandle. The first frame is then the current one. Null when the file is
// no valid Glint movie or memory runs out.
GlintInstance* GlintOpen(const void* source, u32 openFlags);

// Null is ignored.
void GlintClose(GlintInstance* instance);

// Names the height rows that frames are decoded into, or with null none. Frames are stored as changes, so the
// buffer starts as zeros and keeps each picture for the next.
void GlintSetBuffer(GlintInstance* instance, u32 pitch, u8* buffer);

// Decodes the current frame's picture; its palette counts as delivered.
void GlintDecodeFrame(GlintInstance* instance);

// Makes the next frame the current one. The movie loops for ever, through its ring frame if it has one.
void GlintAdvanceFrame(GlintInstance* instance);

// Makes the first frame the current one, unless it is already or a read has failed.
void GlintRewind(GlintInstance* instance);

constexpr u32 glintTrackBit(u32 track) {
    return 0x2000u << track;
}

// The room that is enough for the current frame's sound of one track, by its index, as far as the file is
// right.
u32 glintTrackAudioSize(u32 track, const GlintInstance* instance);

// Writes the current frame's sound of one track to the start of room and returns its bytes: 0 when there is
// none, or when it is damaged or does not fit. A transform-coded track fades each frame in from the last one
// read, also across a rewind.
u32 GlintReadTrackAudio(u32 trackBit, GlintInstance* instance, std::span<u8> room);

// Makes the sound of every track start as at open, not fade in from the last frame read.
void GlintRestartTrackAudio(GlintInstance* instance);

}  // namespace zor
