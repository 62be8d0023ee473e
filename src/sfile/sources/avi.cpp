// Sound through the system's AVIFile.
#include "formats/avi/reading.h"
#include "sfile/source.h"

namespace zor::sfile {
namespace {

avi::Stream* streamOf(const SFileState& sound) {
    return static_cast<avi::Stream*>(sound.aviStream);
}

// AVIFile opens other kinds of sound file too; it is not trusted with one whose rate it gets wrong.
bool isPlausible(const char* name, u32 sampleRate) {
    // The rate is compared only when the file information is there and shows no picture size. A
    // file with a picture, or one without information, passes.
    const std::optional<avi::FileInfo> file = avi::fileInfo(name);
    return !file || file->width != 0 || file->height != 0 || file->rate == sampleRate;
}

// Without a video stream the rate stays 0/0, and select() then takes negative positions as
// milliseconds.
void readFrameRate(SFileState& sound) {
    avi::Stream* video = avi::openVideoStream(sound.name);
    if (!video) return;
    const avi::StreamInfo info = avi::streamInfo(video);
    sound.frameRateNumerator = info.rateNum;
    sound.frameRateDenominator = info.rateDen;
    avi::release(video);
}

Opened open(SFileState& sound, const OpenRequest& request) {
    return guardedCall(Opened::No, [&] {
        ZorAVIInit();
        sound.aviStream = avi::openSoundStream(sound.name, request.track);
        // A return of No may leave the stream in the record; openAs calls close() after it.
        if (!sound.aviStream) return Opened::No;
        const avi::SoundFormat format = avi::soundFormat(streamOf(sound));
        if (!format.isPcm || !isPlausible(sound.name, format.rate)) return Opened::No;

        const avi::StreamInfo info = avi::streamInfo(streamOf(sound));
        sound.inRate = format.rate;
        sound.inBits = format.bits;
        sound.inChannels = format.channels;
        // The length counts sample frames: 1000 of them in 16-bit stereo make 4000 bytes. Widening
        // it first keeps a long stream from overflowing 32 bits.
        sound.total = u64{info.length} * (format.channels * format.bits / 8);
        sound.aviStreamStart = info.start;
        // The video stream is opened only when a position is given as a frame number.
        if (request.start < 0 || request.end < 0) readFrameRate(sound);
        return Opened::Yes;
    });
}

bool startAt(SFileState& sound, u32, u64 bytes) {
    return guardedCall(false, [&] {
        // Positions are kept in sample frames from the start of the sound, and read() adds the
        // stream's own start. The bytes are already whole frames, so the division is exact.
        sound.aviPos = sound.aviStartPos = u32(bytes / sound.inFrameBytes);
        return true;
    });
}

u32 read(SFileState& sound, u32 wanted) {
    return guardedCall(0u, [&] {
        const u32 samples = avi::readSound(streamOf(sound), sound.aviStreamStart + sound.aviPos,
                                           wanted / sound.inFrameBytes, sound.inFrameBytes, sound.inFill);
        sound.aviPos += samples;
        return samples * sound.inFrameBytes;
    });
}

void reset(SFileState& sound) {
    guardedReset(sound, [&] { sound.aviPos = sound.aviStartPos; });
}

void close(SFileState& sound) {
    // The release has its own guard, so the pointer is cleared even after a crash and a second
    // close does not meet the old stream.
    static_cast<void>(os::guarded([&] { avi::release(streamOf(sound)); }));
    sound.aviStream = nullptr;
}

}  // namespace

constinit const SoundSource AviSource{
    .kind = SFileAvi,
    .typeText = "AVI",
    .defaultExtension = ".avi",
    .open = open,
    .startAt = startAt,
    .read = read,
    .reset = reset,
    .close = close,
};

}  // namespace zor::sfile
