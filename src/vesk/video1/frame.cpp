/*
 * Walks the planes of one frame in stream order and hands each chosen one to VeskDecodePlane. The
 * offset of the next plane comes from a length word or, where there is none, from the bytes that
 * the plane before it used, so the order of the steps is fixed. The planes share one bundle
 * memory, which works because each is finished before the next begins.
 */
#include "vesk/video1/frame.h"

#include "vesk/video1/plane.h"

namespace zor::vesk {

u32 VeskDecodeFrame1(const Vesk1Frame& frame, PlaneChoice chosen, const VeskPlaneSet& planes,
                     const BundleSizes& sizes, u8* bundleMemory) {
    // A damaged plane reads stale items, which must not depend on the frames decoded before.
    std::memset(bundleMemory, 0, bundleMemorySize(sizes));

    const u32 size = u32(frame.video.size());
    const auto isInside = [&](u32 offset) { return offset < size + PayloadOverhang; };
    const auto from = [&](u32 offset) { return frame.video.subspan(std::min(offset, size)); };
    const auto lengthAt = [&](u32 offset) { return BitReader(from(offset)).read(32); };

    u32 fewestSkips = 0xFFFFFFFF;  // in luma blocks
    const auto decode = [&](VeskPlane VeskPlaneBuffer::*plane, u32 offset, bool isChroma) {
        const VeskPlane& target = planes.target().*plane;
        // One stride serves both pictures, so the target and the reference must have the same
        // pitch.
        const PlaneResult result = VeskDecodePlane({
            .data = from(offset),
            .reference = (planes.finished().*plane).pixels,
            .dest = target.pixels,
            .width = isChroma ? planes.chromaWidth : planes.lumaWidth,
            .height = isChroma ? planes.chromaHeight : planes.lumaHeight,
            .stride = target.pitch,
            .bundleMemory = bundleMemory,
            .bundleSizes = sizes,
            .olderCoding = frame.olderCoding,
        });
        // A chroma block counts as four luma blocks.
        fewestSkips = std::min(fewestSkips, result.skipCount * (isChroma ? 4 : 1));
        return offset + result.bytesUsed;
    };

    // A length word counts from itself, and holds even where its plane ends earlier.
    constexpr u32 LengthSize = 4;
    u32 at = 0;
    if (frame.alphaInFile) {
        if (chosen.alpha) decode(&VeskPlaneBuffer::alpha, LengthSize, false);
        // With an alpha length of 1000, luma's length word is at 1000 and its bits at 1004; a luma
        // length of 5000 then puts chroma at 6000.
        at = lengthAt(0);
    }
    if (isInside(at) && !frame.olderCoding) {
        if (chosen.luma) decode(&VeskPlaneBuffer::luma, at + LengthSize, false);
        at += lengthAt(at);
    } else if (isInside(at) && chosen.luma) {
        at = decode(&VeskPlaneBuffer::luma, at, false);
    }
    for (const auto plane : {&VeskPlaneBuffer::chroma1, &VeskPlaneBuffer::chroma2}) {
        if (chosen.chroma && isInside(at)) at = decode(plane, at, true);
    }

    const u32 blocks = planes.lumaWidth * planes.lumaHeight / 64;
    // The plane that skipped least decides: of 4800 blocks, 1200 skips give 75.
    return (blocks - fewestSkips) * 100 / blocks;
}

}  // namespace zor::vesk
