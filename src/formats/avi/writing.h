// Writing an AVI file through AVIFile. The caller releases every stream that it is given, and then the file.
#pragma once

#include "formats/avi/stream.h"

namespace zor::avi {

// Null when the system refuses, as for the streams below.
File* createFile(const char* name);

struct VideoStreamSettings {
    u32 width, height;
    u32 rateNum, rateDen;
    u32 imageSize;
};

struct SoundStreamSettings {
    u32 blockAlign;
    u32 bytesPerSecond;
    u32 initialFrames;
};

Stream* createVideoStream(File* file, const VideoStreamSettings& settings);
Stream* createSoundStream(File* file, const SoundStreamSettings& settings);

// Room for an AVICOMPRESSOPTIONS. It starts as zeros and is released after its last use.
struct Compression {
    void* opaque[11];
};

// Shows the system's compression dialog; false when the user cancels.
bool chooseCompression(ZorWindow owner, Stream* plain, Compression& compression);
void release(Compression& compression);

// A stream over plain that compresses; null when none can be made.
Stream* createCompressingStream(Stream* plain, Compression& compression);

// The length of a stream of the file itself. Wine counts each change of palette as a frame and each write of
// sound as one sample, and takes new data only at the end so counted.
u32 writtenLength(Stream* plain);

// format is a BitmapHeader with its colour table, or a WAVEFORMATEX.
bool setFormat(Stream* stream, u32 position, const void* format, u32 formatBytes);

struct Written {
    bool succeeded;
    u32 bytes;  // as the system reports them; 0 after a failure
};

Written writeFrame(Stream* stream, u32 position, const void* bits, u32 bytes);  // as a key frame
Written writeSound(Stream* stream, u32 position, u32 samples, const void* data, u32 bytes);

}  // namespace zor::avi
