/*
 * Reads 8-bit frames stored one after another behind a RawHeader. The first read gets to
 * firstFrame by reading all those before it, and a reset returns to the byte after the header.
 */
#include "formats/raw/raw_frames.h"
#include "gfile/source.h"

namespace zor::gfile {
namespace {

OpenResult openRaw(Record& gf, const char* name) {
    OwnedFile file = openForReading(name, 4096);
    const std::optional<RawHeader> header = file ? readRawHeader(file.get()) : std::nullopt;
    if (!header) return OpenResult::Refused;
    // Only a file with a usable header is kept. gf.file owns it and rawFile is for the reads, so
    // this source has no close.
    hold(gf.file, gf.rawFile, std::move(file));
    const u32 speed = u32(header->speed);
    // The sign works the other way round from rateOfSpeed(): 5000 gives 100000/5000 and -50 gives
    // 1000/50, both 20 frames per second.
    return accept(gf, {.kind = GFileRawFrames,
                       .typeText = "",
                       .width = header->width,
                       .height = header->height,
                       .depth = 8,
                       .frames = header->frames,
                       .rate = header->speed > 0 ? Rate{100000, speed} : Rate{1000, 0 - speed},
                       .framePitch = header->width});
}

ReadResult readRaw(Record& gf) {
    gf.frameBytes = gf.srcWidth * gf.srcHeight;
    gf.frameBuffer = pictureBuffer(gf, gf.frameBytes);
    if (!gf.frameBuffer) return ReadResult::OutOfMemory;

    bool changed = false;
    // With firstFrame 2, three frames are read and the third is shown. A palette set by a skipped
    // frame still counts as a change, and the end of the file stops the loop early.
    for (u32 toSkip = gf.started ? 0 : gf.firstFrame;; toSkip--) {
        const RawFrame frame = readRawFrame(gf.rawFile, gf.srcPalette, {gf.frameBuffer, gf.frameBytes});
        changed |= frame.newPalette;
        if (toSkip == 0 || frame.fileEnded) break;
    }
    showFrame(gf, gf.frameBuffer, i32(gf.srcWidth), 8);
    return paletteResult(changed);
}

void resetRaw(Record& gf) {
    ZorFileSetPos(gf.rawFile, sizeof(RawHeader));
}

}  // namespace

constinit const Source RawSource{.extension = ".raw", .open = openRaw, .read = readRaw, .reset = resetRaw};

}  // namespace zor::gfile
