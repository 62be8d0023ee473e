// Video through the system's AVIFile.
#include "formats/avi/reading.h"
#include "gfile/source.h"

namespace zor::gfile {
namespace {

avi::Stream* streamOf(const Record& gf) {
    return static_cast<avi::Stream*>(gf.aviStream);
}

avi::Decompressor* decompressorOf(const Record& gf) {
    return static_cast<avi::Decompressor*>(gf.aviGetFrame);
}

// index counts from 0, while a stream may number its frames from elsewhere: with aviStart 5, index
// 2 reads frame 7. After a failure aviFrame is null, so no header of an earlier frame stays
// behind.
std::optional<avi::Frame> decompress(Record& gf, u32 index) {
    const std::optional<avi::Frame> frame =
        avi::readFrame(streamOf(gf), decompressorOf(gf), gf.aviStart + index);
    gf.aviFrame = frame ? frame->header : nullptr;
    return frame;
}

// Whether the file has sound.
bool probeSound(Record& gf, const char* name, u32 frames) {
    constexpr u32 PcmFormatBytes = 16;
    avi::Stream* sound = avi::openSoundStream(name, 0);
    if (!sound) return false;
    const avi::SoundFormat format = avi::soundFormat(sound);
    if (format.storedBytes == PcmFormatBytes && frames != 0) {
        // The sound's bytes spread evenly over the frames, for readAvi() to add to each one.
        // 441000 samples of 16 bits in 2 channels are 1764000 bytes, or 11760 for each of 150
        // frames. The product is taken in 64 bits, as long sounds pass 32.
        gf.aviAudioBytes =
            u32(u64{avi::streamInfo(sound).length} * format.bits * format.channels / 8 / frames);
    }
    avi::release(sound);
    return true;
}

OpenResult openAvi(Record& gf, const char* name) {
    ZorAVIInit();
    gf.aviStream = avi::openVideoStream(name);
    if (!gf.aviStream) return OpenResult::Refused;
    gf.aviGetFrame = avi::openDecompressor(streamOf(gf));
    // The stream is known but nothing here decodes it, so another reader may try. aviStream stays
    // set for closeAvi() to release.
    if (!gf.aviGetFrame) return OpenResult::Passed;

    const avi::StreamInfo info = avi::streamInfo(streamOf(gf));
    // Must be set before decompress(), which adds it to the index.
    gf.aviStart = info.start;
    // Decoded during the open because width, height and depth are taken from the frame as
    // delivered.
    const std::optional<avi::Frame> first = decompress(gf, 0);
    if (!first) return OpenResult::Refused;
    return accept(gf, {.kind = GFileAvi,
                       .typeText = "AVI",
                       .width = first->format.width,
                       .height = first->format.height,
                       .depth = first->format.deliveredBits(),
                       .frames = info.length,
                       .rate = {info.rateNum, info.rateDen},
                       .hasSound = probeSound(gf, name, info.length)});
}

// The frame is copied, so that one that is empty, short or of another size leaves the rest as it was.
ReadResult readAvi(Record& gf) {
    const CheckedSize stride = dibStride(gf.srcWidth, gf.srcDepth);
    u8* const picture = pictureBuffer(gf, stride * gf.srcHeight);
    if (!picture) return ReadResult::OutOfMemory;
    return guardedRead(gf, CrashSite::Avi, [&] {
        const std::optional<avi::Frame> frame = decompress(gf, gf.firstFrame + gf.framesRead);
        // Another depth would not fit a buffer laid out for srcDepth, so such a frame is handled
        // like a crash.
        if (!frame || frame->format.deliveredBits() != gf.srcDepth) {
            noteCrash(gf, CrashSite::Avi);
            return ReadResult::Missing;
        }
        copyDib(picture, gf.srcWidth, gf.srcHeight, frame->format, frame->pixels);
        gf.frameBytes = frame->storedBytes + gf.aviAudioBytes;
        // The colour table follows the header, whose length is in its own size field.
        gf.imagePalette = reinterpret_cast<const u8*>(frame->header) + frame->header->size;
        // The rows lie bottom-up, so the top one is last in memory and the pitch is negative. With
        // 3 rows of 8 bytes, the frame starts at byte 16 and steps by -8.
        return showFrame(gf, picture + (gf.srcHeight - 1) * stride.value(), -i32(stride.value()), gf.srcDepth,
                         frame->format.colorTable);
    });
}

// The fields are cleared first, so that a release that faults leaves none of them pointing at what it freed.
void closeAvi(Record& gf) {
    avi::Decompressor* const decompressor = decompressorOf(gf);
    avi::Stream* const stream = streamOf(gf);
    gf.aviFrame = nullptr;
    gf.aviGetFrame = nullptr;
    gf.aviStream = nullptr;
    // The decompressor goes first, as it was opened on the stream.
    avi::release(decompressor);
    avi::release(stream);
}

}  // namespace

// No reset is needed: every read asks for its frame by number.
constinit const Source AviSource{.extension = ".avi", .open = openAvi, .read = readAvi, .close = closeAvi};

}  // namespace zor::gfile
