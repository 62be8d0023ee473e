// Second-generation video: whole frames and single slices, with either set of kernels.
#include <algorithm>

#include "input.h"
#include "support/movie_image.h"
#include "vesk/movie/movie.h"
#include "vesk/signature.h"
#include "zorutil/vesk.h"

using namespace zor;
using namespace zor::vesk;

namespace {

constexpr u32 MostPixels = 1 << 18;  // of all frames together
constexpr u32 MostFrames = 6;

// Takes the slices in order from a random one and around: of 3 slices, starting at 2, the order is
// 2, 0, 1.
void decodeSliceBySlice(VeskInstance* movie, fuzz::Input& input) {
    const u32 slices = sliceCount(*movie);
    const u32 first = input.choose(slices);
    VeskMovieDecodeSlices(movie, SlicesStartFrame);
    for (u32 i = 0; i < slices; ++i) VeskMovieDecodeSlices(movie, sliceRange((first + i) % slices, 1));
    VeskMovieDecodeSlices(movie, SlicesEndFrame);
}

// The bytes between the rows of a plane lie inside its block, where the sanitizer sees no stray write.
void requireCleanPadding(VeskPlane plane, u32 width, u32 height) {
    // The padding of a row may be at most as long as this array, which it is compared with.
    static constexpr u8 Zeros[64] = {};
    for (u32 y = 0; plane.pixels && y < height; ++y) {
        // With a width of 100 and a pitch of 112, the 12 bytes from offset 100 of each row must
        // still be 0.
        fuzz::Input::require(
            std::memcmp(plane.pixels + y * plane.pitch + width, Zeros, plane.pitch - width) == 0,
            "a write went past the end of a row");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    fuzz::Input input(data, size, 8 * MostPixels);
    const bool ssse3 = input.choose(2);
    // The bit goes into exactly one of the two arguments, so each run states its choice afresh.
    VeskControlPlatformFeatures(ssse3 ? VeskFeatureSsse3 : 0, ssse3 ? 0 : VeskFeatureSsse3);
    const OwnedMovie movie = openImage(input.bytes(), input.choose(4) ? OpenAlpha : 0);
    if (!movie || !VeskIsSecondGen(movie->signature)) return 0;

    const VeskPlaneSet& planes = *movie->planes;
    // Large pictures get fewer frames: 320 x 240 gives 262144 / 76801 = 3, and 640 x 480 gives 0,
    // which is raised to 1. The 1 in the divisor keeps an empty plane from dividing by zero.
    const u32 frames = std::clamp(MostPixels / (planes.lumaWidth * planes.lumaHeight + 1), 1u, MostFrames);
    for (u32 frame = 0; frame < frames; ++frame) {
        if (input.choose(2)) {
            VeskMovieDecode(movie.get());
        } else {
            decodeSliceBySlice(movie.get(), input);
        }
        VeskMovieAdvance(movie.get());
    }
    for (const VeskPlaneBuffer& buffer : planes.buffers) {
        requireCleanPadding(buffer.luma, planes.lumaWidth, planes.lumaHeight);
        requireCleanPadding(buffer.chroma1, planes.chromaWidth, planes.chromaHeight);
    }
    return 0;
}
