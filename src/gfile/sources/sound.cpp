// A file with sound and no picture gives small black frames for as long as the sound lasts.
#include "core/text.h"
#include "gfile/source.h"
#include "zorutil/sfile.h"

namespace zor::gfile {
namespace {

// Width, height and pitch of the frame alike, so the whole picture is 16 bytes.
constexpr u32 Side = 4;

OpenResult openSound(Record& gf, const char* name) {
    SFile* sound = SFileOpen(name, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!sound) return OpenResult::Refused;
    copyText(gf.name, sound->name);
    // 10 seconds at 44100 Hz with 4 bytes a sample frame are 1764000 bytes, which gives 150 frames
    // at 15 per second, plus 1. The extra one covers a remainder and gives even an empty sound a
    // frame.
    const u64 frames =
        sound->total * DefaultRate.numerator / (u64{sound->outRate} * sound->outFrameBytes) + 1;
    // Only the name and the length were wanted. Nothing of the sound stays in the record, so the
    // source has no close.
    SFileClose(sound);
    if (frames > UINT32_MAX) return OpenResult::Refused;
    return accept(gf, {.kind = GFileSoundOnly,
                       .typeText = "Sound-only",
                       .width = Side,
                       .height = Side,
                       .depth = 8,
                       .frames = u32(frames),
                       .hasSound = true,
                       .framePitch = Side});
}

ReadResult readSound(Record& gf) {
    // Nothing draws into this buffer, so its pixels stay zero.
    gf.frameBuffer = pictureBuffer(gf, Side * Side);
    if (!gf.frameBuffer) return ReadResult::OutOfMemory;
    showFrame(gf, gf.frameBuffer, Side, 8);
    return ReadResult::SamePalette;
}

}  // namespace

constinit const Source SoundOnlySource{.open = openSound, .read = readSound};

}  // namespace zor::gfile
