/*
 * Reads Flic animations into one 8-bit buffer that is kept from read to read, since a frame may
 * change only part of the one before. The first read decodes its way to firstFrame, and each later
 * one decodes a single frame more. A reset goes back to frame 0 and clears the decoder's palette.
 */
#include "formats/flic/reader.h"
#include "gfile/source.h"

namespace zor::gfile {
namespace {

OpenResult openFlic(Record& gf, const char* name) {
    gf.flic = ZorFlicOpen(name);
    if (!gf.flic) return OpenResult::Refused;
    ZorFlicGetName(gf.flic, gf.name);
    return accept(gf, {.kind = GFileFlic,
                       .typeText = "Flic",
                       .width = gf.flic->width,
                       .height = gf.flic->height,
                       .depth = 8,
                       .frames = gf.flic->frames,
                       .rate = rateOfSpeed(gf.flic->period),
                       .framePitch = gf.flic->pitch});
}

ReadResult readFlic(Record& gf) {
    ZorFlic* flic = gf.flic;
    // Sized by the decoder's own pitch and rows, as it writes the buffer by those.
    gf.frameBuffer = pictureBuffer(gf, CheckedSize(flic->pitch) * flic->rows);
    if (!gf.frameBuffer) return ReadResult::OutOfMemory;
    skipToStart(gf, [&] { ZorFlicGetNext(flic, gf.frameBuffer); });

    // What the skipped frames did to the palette is not noted, so the first read always takes it
    // over.
    const bool changed = ZorFlicGetNext(flic, gf.frameBuffer) == ZorFlicNewPalette || !gf.started;
    if (changed) gf.srcPalette = flic->palette;
    gf.frameBytes = flic->frameBytes;
    showFrame(gf, gf.frameBuffer, i32(flic->pitch), 8);
    return flic::takeOutOfMemory(flic) ? ReadResult::OutOfMemory : paletteResult(changed);
}

void resetFlic(Record& gf) {
    ZorFlicGoto(gf.flic, 0, gf.frameBuffer);
    gf.flic->palette = {};  // the first frame need not set every colour
}

void closeFlic(Record& gf) {
    ZorFlicClose(std::exchange(gf.flic, nullptr));
}

}  // namespace

constinit const Source FlicSource{.open = openFlic, .read = readFlic, .reset = resetFlic, .close = closeFlic};

}  // namespace zor::gfile
