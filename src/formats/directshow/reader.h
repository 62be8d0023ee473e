// Video and sound of whatever the system's DirectShow filters decode. Reading and resetting call into those
// filters, which can crash, so callers guard them; opening and closing guard themselves.
#pragma once

#include "os/types.h"

namespace zor::dshow {

class DSVideoStream;
class DSAudioStream;

}  // namespace zor::dshow

struct DSFile {
    u32 nextFrame;  // of the next DSFileGet; the caller may set it
    u32 width, height;
    u32 stride;
    u32 bits;  // 4, 8, 16 (x1R5G5B5), 24 or 32; it can change with any frame
    u32 frameCount;
    u32 rateNum, rateDen;
    u32 frameBytes;  // an average over the file
    u64 fileSize;
    u32 hasAudio;
    u32 argb;
    const u8* palette;  // 256 entries of B, G, R, 0
    const u8* frame;    // bottom row first
    zor::dshow::DSVideoStream* stream;
};

struct DSSFile {
    u32 rate, bits, channels;
    u32 total;  // bytes
    zor::dshow::DSAudioStream* stream;
};

namespace zor::dshow {

enum class Fetched { Failed, OutOfMemory, SameFrame, NewFrame };

DSFile* DSFileOpen(const char* name);
Fetched DSFileGet(DSFile* file);
void DSFileClose(DSFile* file);  // ignores null

DSSFile* DSSFileOpen(const char* name);

// Writes the next bytes of total, with zeros where the stream ends early, and returns how many; a failure
// ends the sound.
u32 ReadAudio(DSAudioStream* stream, u8* dest, u32 bytes);

void DSSFileReset(DSSFile* file);
void DSSFileClose(DSSFile* file);  // ignores null

}  // namespace zor::dshow
