// One plane of a first-generation frame: rows of 8 x 8 blocks, each coded in one of ten ways.
#pragma once

#include "vesk/video1/bundles.h"

namespace zor::vesk {

// Decoding may go this many bytes beyond a frame's end, where it reads zeros.
constexpr u32 PayloadOverhang = 4;

struct PlaneJob {
    ByteSpan data;  // from the plane's start to the frame's end
    const u8* reference;
    u8* dest;   // may be the reference
    u32 width;  // both sizes are multiples of 8
    u32 height;
    u32 stride;
    u8* bundleMemory;
    const BundleSizes& bundleSizes;
    bool olderCoding;
};

struct PlaneResult {
    u32 bytesUsed;  // whole 32-bit words
    u32 skipCount;
};

// Blocks that damage keeps from being decoded stay as dest held them.
PlaneResult VeskDecodePlane(const PlaneJob& job);

}  // namespace zor::vesk
