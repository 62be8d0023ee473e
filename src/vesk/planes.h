// The decoded frames of a movie: what the video decoders write and the copy to RGB reads.
#pragma once

#include "os/types.h"

namespace zor::vesk {

// pixels is on a multiple of 32 bytes and holds the plane's height times pitch bytes, at first all zeros.
// It is null for a plane that the movie does not keep.
struct VeskPlane {
    u8* pixels;
    u32 pitch;
};

// The chroma planes are in coded order: Cr and Cb, but Cb and Cr in "VSKf" and "VSKg" movies.
struct VeskPlaneBuffer {
    VeskPlane luma;
    VeskPlane chroma1;
    VeskPlane chroma2;
    VeskPlane alpha;  // sized as luma
};

// First generation: each size is rounded up to 8; the luma pitch is the width, the chroma pitch the width
// rounded up to 16. Second generation: the luma width is rounded up to 32 and its height to 16, chroma is
// half of that, and pitches are rounded up to 64.
struct VeskPlaneSet {
    u32 count;  // 2, but 1 for a movie of one frame, which then predicts from the buffer being written
    u32 lumaWidth;
    u32 lumaHeight;
    u32 chromaWidth;
    u32 chromaHeight;
    u32 current;
    VeskPlaneBuffer buffers[2];

    // The last finished frame, and the one being decoded from it.
    const VeskPlaneBuffer& finished() const { return buffers[current]; }
    const VeskPlaneBuffer& target() const { return buffers[(current + 1) % count]; }
};

}  // namespace zor::vesk
