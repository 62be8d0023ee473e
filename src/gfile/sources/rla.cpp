/*
 * Reads an RLA still as a single 32-bit picture with alpha. The open takes the size from the file
 * and leaves the frame count and rate at their defaults. The read decodes into the record's buffer
 * under a guard, and the frame is shown only once that has succeeded.
 */
#include "formats/rla/rla.h"

#include "gfile/source.h"

namespace zor::gfile {
namespace {

OpenResult openRla(Record& gf, const char* name) {
    gf.rla = RLAFileOpen(name);
    if (!gf.rla) return OpenResult::Refused;
    return accept(gf, {.kind = GFileRla,
                       .typeText = "RLA still image",
                       .width = gf.rla->outputWidth,
                       .height = gf.rla->height,
                       .depth = 32,
                       .hasAlpha = true,
                       .framePitch = gf.rla->outputWidth});
}

ReadResult readRla(Record& gf) {
    // Four bytes a pixel: 640 pixels make rows of 2560 bytes.
    const u32 pitch = gf.srcWidth * 4;
    gf.rlaBuffer = pictureBuffer(gf, CheckedSize(pitch) * gf.srcHeight);
    if (!gf.rlaBuffer) return ReadResult::OutOfMemory;
    return guardedRead(gf, CrashSite::Rla, [&] {
        // False is taken to mean that memory ran out; a crash comes back as Missing instead.
        if (!RLAFileGet(gf.rla, gf.rlaBuffer, pitch)) return ReadResult::OutOfMemory;
        gf.frameBytes = gf.rla->dataBytes;
        showFrame(gf, gf.rlaBuffer, i32(pitch), 32);
        return ReadResult::SamePalette;
    });
}

void closeRla(Record& gf) {
    RLAFileClose(std::exchange(gf.rla, nullptr));
}

}  // namespace

constinit const Source RlaSource{.extension = ".rla", .open = openRla, .read = readRla, .close = closeRla};

}  // namespace zor::gfile
