// Reading an AVI file's video and sound through AVIFile.
#pragma once

#include "formats/avi/stream.h"
#include "formats/dib.h"

namespace zor::avi {

struct Decompressor;

// The file's first video stream, or its sound stream with that index; null when there is none.
Stream* openVideoStream(const char* name);
Stream* openSoundStream(const char* name, u32 index);

struct StreamInfo {
    u32 rateNum, rateDen;
    u32 start, length;  // in samples
};

// All zeros when the system does not tell.
StreamInfo streamInfo(Stream* stream);

// Null when no installed codec takes the stream.
Decompressor* openDecompressor(Stream* video);
void release(Decompressor* decompressor);  // ignores null

// Lasts until the decompressor's next call.
struct Frame {
    BitmapHeader* header;
    DibFormat format;
    ByteSpan pixels;
    u32 storedBytes;  // in the file
};

// Nothing when the frame cannot be decompressed to a form that the library reads.
std::optional<Frame> readFrame(Stream* video, Decompressor* decompressor, u32 position);

struct SoundFormat {
    u32 storedBytes;  // the size of the format in the file
    bool isPcm;
    u32 rate, bits, channels;
};

SoundFormat soundFormat(Stream* sound);

// Reads up to samples sample frames and returns how many it got.
u32 readSound(Stream* sound, u32 position, u32 samples, u32 frameBytes, u8* dest);

struct FileInfo {
    u32 width, height;
    u32 rate;
};

// Nothing when the file does not open as an AVI file.
std::optional<FileInfo> fileInfo(const char* name);

}  // namespace zor::avi
