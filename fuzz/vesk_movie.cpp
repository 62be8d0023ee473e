// A Vesk movie from every kind of source: open, decode, copy, seek and track reading.
#include "core/memory.h"
#include "input.h"
#include "support/movie_image.h"
#include "vesk/blit/blit.h"
#include "vesk/movie/track.h"
#include "zorutil/vesk.h"

using namespace zor;
using namespace zor::vesk;

namespace {

constexpr u32 MostFrames = 6;

// Only a movie from memory does without a file; the other sources have the input written to one
// first.
OwnedMovie openMovie(fuzz::Input& input) {
    const u32 flags =
        input.oneOf<u32>({OpenAlpha, OpenAlpha, 0, OpenAlpha | 0x40000000, OpenAlpha | 0x60000000});
    const u32 source = input.oneOf<u32>({OpenFromMemory, OpenFromMemory, OpenPreload, OpenNoReaderThread,
                                         OpenNoReaderThread | OpenNoRingFill | OpenNoPlanes, OpenLoop});
    if (source == OpenFromMemory) return openImage(input.bytes(), flags);
    return OwnedMovie(VeskMovieOpen(input.file(".vsk"), flags | source));
}

// Slices need a frame that has been started: where the start is refused, neither a slice nor the
// end is asked for.
void decode(VeskInstance& movie, bool bySlices) {
    if (!bySlices) return VeskMovieDecode(&movie);
    if (!VeskMovieDecodeSlices(&movie, SlicesStartFrame)) return;
    for (u32 slice = 0; slice < sliceCount(movie); slice++)
        VeskMovieDecodeSlices(&movie, sliceRange(slice, 1));
    VeskMovieDecodeSlices(&movie, SlicesEndFrame);
}

void copy(VeskInstance& movie, fuzz::Input& input) {
    // Each side is at times one pixel less than the movie's, so the surface need not match it.
    const u32 width = movie.width - input.choose(2);
    const u32 height = movie.height - input.choose(2);
    // There is no spare room, so that a pixel written beyond the surface leaves the block.
    const Owned<u32[]> surface = allocateArray<u32>(CheckedSize(width) * height, "fuzz");
    const i32 pitch = i32(width * 4) * input.oneOf({1, -1});
    const u32 copyFlags = (CopySurfaceBgrx + input.choose(4)) | input.oneOf<u32>({0, 0, CopyAlphaView});
    VeskMovieBlit(&movie, surface.get(), pitch, height, width, height, copyFlags);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    // Declared first and so destroyed last, when the movie, the reader and the buffers have been
    // released and the blocks can be counted.
    fuzz::Input input(data, size, 1 << 20);
    VeskControlPlatformFeatures(~0u, input.oneOf<u32>({0, 0, 0, ~0u}));
    const OwnedMovie movie = openMovie(input);
    fuzz::Input::require(!movie == (*lastError() != '\0'), "the error text does not tell the outcome");
    if (!movie) return 0;

    // A movie without tracks asks for track 0, as choose divides by its limit.
    const Owned<VeskTrackReader> track(
        VeskTrackOpen(movie.get(), input.choose(std::max(movie->trackCount, 1u))));
    const Owned<u8[]> sound = allocateArray<u8>(track ? track->bufferSize : 0, "fuzz");
    const bool bySlices = input.choose(4) == 0;
    // One step more than there are frames, up to the cap: 3 frames give 4 steps, 100 give 6.
    for (u32 frame = 0; frame < std::min(movie->frameCount + 1, MostFrames); frame++) {
        decode(*movie, bySlices);
        if (frame == 1) copy(*movie, input);
        if (sound)
            fuzz::Input::require(VeskTrackRead(track.get(), sound.get()) <= track->bufferSize,
                                 "too much sound");
        VeskMovieAdvance(movie.get());
        // Of 3 frames the seek may ask for 0 to 4, so it can pass the end.
        if (input.choose(8) == 0) VeskMovieSeek(movie.get(), input.choose(movie->frameCount + 2));
    }
    return 0;
}
