// First-generation video: a frame is an optional alpha plane, the luma plane and two chroma planes.
#pragma once

#include "vesk/planes.h"
#include "vesk/video1/bundles.h"

namespace zor::vesk {

struct Vesk1Frame {
    ByteSpan video;  // any bytes will do, at any address
    bool alphaInFile;
    bool olderCoding;  // colours are signed, and no length word leads from luma to chroma
};

// With the older coding, chroma is found only by decoding luma.
struct PlaneChoice {
    bool alpha;
    bool luma;
    bool chroma;
};

// Decodes the chosen planes into planes.target(), predicting from planes.finished(), and returns the
// percentage of the frame that changed. bundleMemory is scratch of bundleMemorySize(sizes) bytes.
u32 VeskDecodeFrame1(const Vesk1Frame& frame, PlaneChoice chosen, const VeskPlaneSet& planes,
                     const BundleSizes& sizes, u8* bundleMemory);

}  // namespace zor::vesk
