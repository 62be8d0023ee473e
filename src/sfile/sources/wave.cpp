// WAV files and headerless PCM.
#include "core/file.h"
#include "formats/wav/wav.h"
#include "sfile/source.h"

namespace zor::sfile {
namespace {

void takeRawFormat(SFile& sound, const OpenRequest& request) {
    sound.inRate = request.rawFormat >> SFileRawRateShift;
    sound.inBits = request.rawFormat & SFileRaw16Bit ? 16 : 8;
    sound.inChannels = request.rawFormat & SFileRawStereo ? 2 : 1;
    const u64 size = ZorFileSize(sound.file);
    // An offset beyond the file is cut to its last byte: with 100 bytes and an offset of 500,
    // dataStart is 99 and total 1. An empty file gets 0 for both, without the subtraction
    // wrapping.
    sound.dataStart = size != 0 ? std::min(request.rawOffset, size - 1) : 0;
    sound.total = size - sound.dataStart;
}

void reset(SFileState& sound) {
    ZorFileSetPos(sound.file, sound.dataStart);
}

Opened open(SFileState& sound, const OpenRequest& request) {
    sound.file = ZorFileOpen(DefaultBufferSize, sound.name, ZorFileReadOnly);
    if (!sound.file) return Opened::No;
    // A raw format skips the header check, so a file that can be opened is taken as PCM, whatever
    // it holds.
    if (request.rawFormat != 0) {
        takeRawFormat(sound, request);
        reset(sound);
        return Opened::Yes;
    }

    const std::optional<WavHeader> header = readWavHeader(sound.file);
    if (!header) return Opened::No;
    sound.inRate = header->rate;
    sound.inBits = header->bits;
    sound.inChannels = header->channels;
    sound.total = header->dataBytes;
    // The position after the header is taken as the first byte of sound, so nothing may move it in
    // between.
    sound.dataStart = ZorFileGetPos(sound.file);
    return Opened::Yes;
}

bool startAt(SFileState& sound, u32, u64 bytes) {
    // Moving dataStart itself makes every later reset return to the selection, but a second call
    // would add to the first.
    sound.dataStart += bytes;
    reset(sound);
    return true;
}

u32 read(SFileState& sound, u32 wanted) {
    const u32 bytes = ZorFileGet(sound.file, sound.inFill, wanted);
    // A short read means that the file has ended, even if the header promised more.
    sound.exhausted = bytes < wanted;
    return bytes;
}

void close(SFileState& sound) {
    ZorFileClose(std::exchange(sound.file, nullptr));
    sound.dataStart = 0;
}

}  // namespace

constinit const SoundSource WaveSource{
    .kind = SFileWave,
    .typeText = "Wave",
    .defaultExtension = ".wav",
    .open = open,
    .startAt = startAt,
    .read = read,
    .reset = reset,
    .close = close,
};

}  // namespace zor::sfile
