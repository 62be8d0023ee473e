/*
 * Shared steps for the readers: accept() copies what an open found into the record,
 * pictureBuffer() gives a read its memory, and showFrame() makes the decoded rows the current
 * frame. The frame only points at pixels and at srcPalette, so both must stay in place while it is
 * in use.
 */
#include "gfile/source.h"

#include "core/text.h"
#include "pixels/palette.h"

namespace zor::gfile {

OpenResult accept(Record& gf, const SourceInfo& info) {
    gf.kind = info.kind;
    copyText(gf.typeText, info.typeText);
    gf.srcWidth = info.width;
    gf.srcHeight = info.height;
    gf.pipeDepth = info.depth;
    gf.frameCount = info.frames;
    gf.srcRateNum = info.rate.numerator;
    gf.srcRateDen = info.rate.denominator;
    gf.hasSound = info.hasSound;
    gf.hasAlpha = info.hasAlpha;
    gf.framePitch = i32(info.framePitch);
    return OpenResult::Opened;
}

void showFrame(Record& gf, const u8* top, i32 pitch, u32 depth) {
    gf.frame = {top, pitch, gf.srcWidth, gf.srcHeight, depth, &gf.srcPalette};
}

ReadResult showFrame(Record& gf, const u8* top, i32 pitch, u32 depth, const u8* colorTable) {
    showFrame(gf, top, pitch, depth);
    // Depth 4 takes 16 entries and depth 8 takes 256. Above 8 bits the test stops before the
    // shift, colorTable is not looked at, and the result is SamePalette.
    return paletteResult(depth <= 8 && GFileCopyPalette(1u << depth, gf.srcPalette, colorTable));
}

u8* pictureBuffer(Record& gf, CheckedSize bytes) {
    if (!gf.picture) {
        gf.picture = allocateArray<u8>(bytes, "gfile");
    } else if (!gf.started) {
        // Wiped only before a first read, since later frames may build on the picture left here.
        std::memset(gf.picture.get(), 0, bytes.value());
    }
    return gf.picture.get();
}

}  // namespace zor::gfile
