// Sound through the system's DirectShow filters.
#include "formats/directshow/reader.h"
#include "sfile/source.h"

namespace zor::sfile {
namespace {

DSSFile* readerOf(const SFileState& sound) {
    return static_cast<DSSFile*>(sound.dsSound);
}

void readFrameRate(SFileState& sound) {
    DSFile* video = dshow::DSFileOpen(sound.name);
    // With no video to ask, 15 frames a second are assumed, so a start at frame 16 lies 15 * 1000
    // / 15 = 1000 ms in.
    sound.frameRateNumerator = video ? video->rateNum : 15;
    sound.frameRateDenominator = video ? video->rateDen : 1;
    dshow::DSFileClose(video);
}

Opened open(SFileState& sound, const OpenRequest& request) {
    return guardedCall(Opened::No, [&] {
        sound.dsSound = dshow::DSSFileOpen(sound.name);
        if (!sound.dsSound) return Opened::No;
        const DSSFile& reader = *readerOf(sound);
        sound.inRate = reader.rate;
        sound.inBits = reader.bits;
        sound.inChannels = reader.channels;
        sound.total = reader.total;
        // This opens the file a second time, as video, so it is done only for positions given as
        // frame numbers.
        if (request.start < 0 || request.end < 0) readFrameRate(sound);
        return Opened::Yes;
    });
}

u32 read(SFileState& sound, u32 wanted) {
    return guardedCall(0u, [&] { return dshow::ReadAudio(readerOf(sound)->stream, sound.inFill, wanted); });
}

void reset(SFileState& sound) {
    guardedReset(sound, [&] { dshow::DSSFileReset(readerOf(sound)); });
}

void close(SFileState& sound) {
    static_cast<void>(os::guarded([&] { dshow::DSSFileClose(readerOf(sound)); }));
    sound.dsSound = nullptr;
}

}  // namespace

// There is no startAt, so select() leaves the start of the selection in skipBytes, and reset()
// needs to go back only to the start of the sound.
constinit const SoundSource DirectShowSource{
    .kind = SFileDirectShow,
    .typeText = "DirectShow",
    .defaultExtension = ".avi",
    .open = open,
    .read = read,
    .reset = reset,
    .close = close,
};

}  // namespace zor::sfile
