// A system without AVIFile: no file opens, so nothing else is ever called.
#include <cstdlib>

#include "formats/avi/reading.h"
#include "formats/avi/writing.h"

ZOR_API(void) ZorAVIInit() {}

namespace zor::avi {

void release(Stream*) {}
void release(File*) {}
void release(Compression&) {}
void release(Decompressor*) {}

Stream* openVideoStream(const char*) {
    return nullptr;
}

Stream* openSoundStream(const char*, u32) {
    return nullptr;
}

File* createFile(const char*) {
    return nullptr;
}

StreamInfo streamInfo(Stream*) {
    std::abort();
}

Decompressor* openDecompressor(Stream*) {
    std::abort();
}

std::optional<Frame> readFrame(Stream*, Decompressor*, u32) {
    std::abort();
}

SoundFormat soundFormat(Stream*) {
    std::abort();
}

u32 readSound(Stream*, u32, u32, u32, u8*) {
    std::abort();
}

std::optional<FileInfo> fileInfo(const char*) {
    std::abort();
}

Stream* createVideoStream(File*, const VideoStreamSettings&) {
    std::abort();
}

Stream* createSoundStream(File*, const SoundStreamSettings&) {
    std::abort();
}

bool chooseCompression(ZorWindow, Stream*, Compression&) {
    std::abort();
}

Stream* createCompressingStream(Stream*, Compression&) {
    std::abort();
}

u32 writtenLength(Stream*) {
    std::abort();
}

bool setFormat(Stream*, u32, const void*, u32) {
    std::abort();
}

Written writeFrame(Stream*, u32, const void*, u32) {
    std::abort();
}

Written writeSound(Stream*, u32, u32, const void*, u32) {
    std::abort();
}

}  // namespace zor::avi
