/*
 * Makes Vesk movies readable through a Source, the table of functions at the end. Opening stores
 * the movie in the Record's vesk field, and acceptVesk passes its tracks, size and rate on to
 * accept; the other functions work on that field until closing clears it. Each read picks a 32-bit
 * buffer, decodes and blits into it, shows the frame and steps on, so between reads the movie
 * stands at the frame that comes next.
 */
#include "gfile/sources/movies.h"
#include "vesk/blit/blit.h"
#include "vesk/signature.h"

namespace zor::gfile {
namespace {

using namespace vesk;

VeskInstance* movieOf(const Record& gf) {
    return static_cast<VeskInstance*>(gf.vesk);
}

const char* typeTextOf(u32 signature) {
    // The table covers revisions 'f' to 'j' alone, so VeskIsSecondGen must hold for no other.
    // Revision 'h' gives index 2, "Vesk 2.3".
    constexpr const char* SecondGeneration[] = {"Vesk 2", "Vesk 2.2", "Vesk 2.3", "Vesk 2.3d", "Vesk 2.5"};
    return VeskIsSecondGen(signature) ? SecondGeneration[revisionOf(signature) - 'f'] : "Vesk 1";
}

OpenResult openVesk(Record& gf, const char* name) {
    gf.vesk = VeskMovieOpen(name, VeskOpenFlags);
    return gf.vesk ? acceptVesk(gf) : OpenResult::Refused;
}

// Whether the output has a frame's layout and needs no frame twice, and a frame covers all of the one before.
// It can then serve as the frame buffer, which saves a copy whenever no filter runs.
bool outputCanTakeFrames(const Record& gf) {
    const Size size{gf.srcWidth, gf.srcHeight};
    const bool sameLayout = gf.trueColour && (gf.keepAlpha || !gf.hasAlpha) && gf.posX == 0 && gf.posY == 0 &&
                            size == Size{gf.scaledWidth, gf.scaledHeight} &&
                            size == Size{gf.outWidth, gf.outHeight} && size.width % 4 == 0;
    // The two parts are compared separately: 30/1 against 60/2 counts as different, which costs
    // only the shortcut.
    const bool sameRate = gf.playRateNum == gf.outRateNum && gf.playRateDen == gf.outRateDen;
    return sameLayout && sameRate && !(movieOf(gf)->flags & OpenScaleMode);
}

u8* frameBufferFor(Record& gf) {
    if (outputCanTakeFrames(gf)) return GFileAllocOutput(gf) ? gf.outBuffer : nullptr;
    // Starting from CheckedSize makes the whole product checked, where plain 32-bit factors could
    // wrap.
    return pictureBuffer(gf, CheckedSize(gf.srcWidth) * gf.srcHeight * 4);
}

ReadResult readVesk(Record& gf) {
    VeskInstance* movie = movieOf(gf);
    gf.veskBuffer = frameBufferFor(gf);
    if (!gf.veskBuffer) return ReadResult::OutOfMemory;
    skipToStart(gf, [&] {
        // Frames passed over are decoded but neither blitted nor shown.
        survives(gf, CrashSite::VeskSkip, [&] { VeskMovieDecode(movie); });
        VeskMovieAdvance(movie);
    });

    const ReadResult result = guardedRead(gf, CrashSite::VeskRead, [&] {
        const i32 pitch = i32(gf.srcWidth * 4);
        VeskMovieDecode(movie);
        VeskMovieBlit(movie, gf.veskBuffer, pitch, gf.srcHeight, gf.srcWidth, gf.srcHeight, CopySurfaceBgra);
        gf.frameBytes = movie->frameSize;
        showFrame(gf, gf.veskBuffer, pitch, 32);
        return paletteResult(!gf.started);
    });
    // Comes after guardedRead because the blit and frameSize need the movie still at the decoded
    // frame. It runs whatever the result is, so a failed frame is not read again.
    VeskMovieAdvance(movie);
    return result;
}

void resetVesk(Record& gf) {
    VeskMovieSeek(movieOf(gf), 1);
}

void closeVesk(Record& gf) {
    VeskMovieClose(movieOf(gf));
    gf.vesk = nullptr;
}

}  // namespace

OpenResult acceptVesk(Record& gf) {
    const VeskInstance& movie = *movieOf(gf);
    std::copy_n(movie.trackWords, movie.trackCount, gf.trackAudioWords);
    std::copy_n(movie.trackIds, movie.trackCount, gf.trackIds);
    return accept(gf, {.kind = GFileVesk,
                       .typeText = typeTextOf(movie.signature),
                       .width = movie.width,
                       .height = movie.height,
                       .depth = 32,
                       .frames = movie.frameCount,
                       .rate = {movie.rateNumerator, movie.rateDenominator},
                       .hasSound = movie.trackCount != 0,
                       .hasAlpha = (movie.flags & OpenAlpha) != 0,
                       .framePitch = movie.width * 4});
}

constinit const Source VeskSource{
    .extension = ".vsk", .open = openVesk, .read = readVesk, .reset = resetVesk, .close = closeVesk};

}  // namespace zor::gfile
