/*
 * Reads Glint movies, which the library decodes straight into the record's 8-bit buffer.
 * openGlint() and the open for embedded movies both end in acceptGlint(), which describes a movie
 * already open. A read decodes the current frame and then advances, so the movie is left at the
 * frame for the next read.
 */
#include "glint/glint.h"

#include "gfile/sources/movies.h"

namespace zor::gfile {
namespace {

OpenResult openGlint(Record& gf, const char* name) {
    gf.glint = GlintOpen(name, GlintFromName);
    return gf.glint ? acceptGlint(gf) : OpenResult::Refused;
}

ReadResult readGlint(Record& gf) {
    GlintInstance* movie = gf.glint;
    const bool isNew = !gf.frameBuffer;
    gf.frameBuffer = pictureBuffer(gf, CheckedSize(gf.srcWidth) * gf.srcHeight);
    if (!gf.frameBuffer) return ReadResult::OutOfMemory;
    // Handed over once, as pictureBuffer() returns the same memory on every later read.
    if (isNew) GlintSetBuffer(movie, gf.srcWidth, gf.frameBuffer);

    const auto decode = [movie] { GlintDecodeFrame(movie); };
    skipToStart(gf, [&] {
        // The result is ignored on purpose: after a crash the movie still advances, so the skip
        // ends at the right frame.
        survives(gf, CrashSite::GlintSkip, decode);
        GlintAdvanceFrame(movie);
    });

    survives(gf, CrashSite::GlintRead, decode);
    // A change in a skipped frame is not noted, so the first read copies the palette whatever the
    // flag says.
    const bool changed = movie->paletteChanged || !gf.started;
    if (changed) gf.srcPalette = movie->palette;
    // Palette and byte count are taken before the advance, while they belong to the frame just
    // decoded.
    gf.frameBytes = movie->frameBytes;
    GlintAdvanceFrame(movie);
    showFrame(gf, gf.frameBuffer, i32(gf.srcWidth), 8);
    return paletteResult(changed);
}

void resetGlint(Record& gf) {
    GlintRewind(gf.glint);
}

void closeGlint(Record& gf) {
    GlintClose(std::exchange(gf.glint, nullptr));
}

}  // namespace

OpenResult acceptGlint(Record& gf) {
    const GlintHeader& header = gf.glint->header;
    bool hasSound = false;
    // The words are kept for every track; a single one that is not zero makes the movie one with
    // sound.
    for (u32 track = 0; track < GlintTrackCount; track++) {
        gf.trackAudioWords[track] = header.audio[track].word;
        hasSound |= header.audio[track].word != 0;
    }
    // A speed of 50 gives 1000/50 and one of -5000 gives 100000/5000, both 20 frames per second.
    return accept(gf, {.kind = GFileGlint,
                       .typeText = "Glint",
                       .width = header.width,
                       .height = header.height,
                       .depth = 8,
                       .frames = header.frames,
                       .rate = rateOfSpeed(header.speed),
                       .hasSound = hasSound,
                       .framePitch = header.width});
}

constinit const Source GlintSource{
    .extension = ".gln", .open = openGlint, .read = readGlint, .reset = resetGlint, .close = closeGlint};

}  // namespace zor::gfile
