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

// Shows the system's compression dialog; false when the user cancels. Otherwise compressing becomes a stream
// over plain that compresses as the user chose, or null when none can be made.
bool chooseCompression(ZorWindow owner, Stream* plain, Stream*& compressing);

// format is a BitmapHeader with its colour table, or a WAVEFORMATEX.
bool setFormat(Stream* stream, u32 position, const void* format, u32 formatBytes);

struct Written {
    bool succeeded;
    u32 bytes;  // as the system reports them; 0 after a failure
};

Written writeFrame(Stream* stream, u32 position, const void* bits, u32 bytes);  // as a key frame
Written writeSound(Stream* stream, u32 position, u32 samples, const void* data, u32 bytes);

}  // namespace zor::avi
