// The frame buffers of a movie.
#pragma once

#include "core/memory.h"
#include "vesk/movie/movie.h"
#include "vesk/video1/bundles.h"
#include "vesk/video2/slices.h"

namespace zor::vesk {

// The planes with what their decoder needs beside them, in one block.
struct Video : VeskPlaneSet {
    BundleSizes bundleSizes;
    u8* bundleMemory[2];  // first generation: each slice may have a thread of its own
    u8* seamScratch;      // second generation, unless there is only one slice
};

// Null when memory runs out.
Owned<Video> VeskBufferSetAlloc(const VeskInstance& movie, const VeskSliceLayout& layout);

}  // namespace zor::vesk
