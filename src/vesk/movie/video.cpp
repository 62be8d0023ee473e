/*
 * Works out the plane sizes of a movie and allocates them in one block with the decoder's working
 * memory. Sizes come first, then each piece is registered with the address of its pointer, and a
 * single allocation serves them all. Releasing the record therefore frees everything.
 */
#include "vesk/movie/video.h"

#include "core/popmal.h"
#include "vesk/signature.h"

namespace zor::vesk {
namespace {

// The sizes and pitches, without the pixels.
VeskPlaneSet VeskBufferSetInit(const VeskInstance& movie) {
    const bool isFirstGen = VeskIsFirstGen(movie.signature);
    const u32 width = movie.unscaledWidth;
    const u32 height = movie.unscaledHeight;

    VeskPlaneSet set{};
    set.count = movie.frameCount == 1 ? 1 : 2;
    // For 100 by 60, the first generation gets luma of 104 by 64 and chroma of 56 by 32, with
    // pitches 104 and 64. The second gets 128 by 64 and 64 by 32, with pitches 128 and 64.
    set.lumaWidth = alignUp(width, isFirstGen ? 8 : 32);
    set.lumaHeight = alignUp(height, isFirstGen ? 8 : 16);
    set.chromaWidth = alignUp(set.lumaWidth / 2, 8);
    set.chromaHeight = alignUp(set.lumaHeight / 2, 8);
    for (VeskPlaneBuffer& buffer : set.buffers) {
        buffer.luma.pitch = buffer.alpha.pitch = alignUp(set.lumaWidth, isFirstGen ? 8 : 64);
        buffer.chroma1.pitch = buffer.chroma2.pitch = alignUp(set.chromaWidth, isFirstGen ? 16 : 64);
    }
    return set;
}

}  // namespace

Owned<Video> VeskBufferSetAlloc(const VeskInstance& movie, const VeskSliceLayout& layout) {
    Video video{VeskBufferSetInit(movie), {}, {}, nullptr};
    PopmalPieces<2 * 4 + 2> pieces;
    const auto addPlane = [&](VeskPlane& plane, u32 height) {
        popmalAdd(pieces, CheckedSize(plane.pitch) * height, &plane.pixels);
    };
    for (VeskPlaneBuffer& buffer : std::span(video.buffers, video.count)) {
        addPlane(buffer.luma, video.lumaHeight);
        addPlane(buffer.chroma1, video.chromaHeight);
        addPlane(buffer.chroma2, video.chromaHeight);
        if (movie.flags & OpenAlpha) addPlane(buffer.alpha, video.lumaHeight);
    }
    if (VeskIsFirstGen(movie.signature)) {
        video.bundleSizes = Vesk1BundleSizes(video.lumaWidth);
        for (u8*& memory : video.bundleMemory)
            popmalAdd(pieces, bundleMemorySize(video.bundleSizes), &memory);
    } else if (const u32 size = Vesk2SeamScratchSize(layout)) {
        popmalAdd(pieces, size, &video.seamScratch);
    }

    Owned<Video> record = popmalRecord<Video>(pieces, "veskread");
    // The pieces' pointers were filled in on the local copy, so it is copied into the block after
    // the allocation.
    if (record) *record = video;
    return record;
}

}  // namespace zor::vesk
