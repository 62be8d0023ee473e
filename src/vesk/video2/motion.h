// Motion compensation: where a quadrant's vector points, and the kernels that fetch its prediction from
// there.
#pragma once

#include "vesk/video2/records.h"

namespace zor::vesk {

// From the reference frame's top left corner, in half pixels of luma and so in quarter pixels of chroma.
struct ReferencePositions {
    std::array<u32, 4> x, y;
};

// The positions for the macroblock at (left, top), clamped so that no kernel reads outside the planes.
ReferencePositions clampVectors(const MotionVectors& vectors, u32 left, u32 top, const VeskPlaneSet& planes,
                                FrameFlags flags);

// source is the pixel at or before the position.
using McKernel = void (*)(const u8* source, u8* destination, size_t sourcePitch, size_t destinationPitch);

// 16 x 16 pixels, by 2 * (x & 1) + (y & 1). A half-pixel direction reads 2 pixels before them and 3 after.
using LumaMcKernels = std::array<McKernel, 4>;
extern const LumaMcKernels Vesk2LumaMcKernelsSse2;
extern const LumaMcKernels Vesk2LumaMcKernelsSsse3;

// The set that Vesk2InstallLumaKernels chose last.
const LumaMcKernels& Vesk2LumaMcKernels();

// 8 x 8 pixels, by 4 * (x & 3) + (y & 3). A fractional direction reads 1 pixel after them.
extern const std::array<McKernel, 16> Vesk2ChromaMcKernels;

// Predict one plane of a macroblock; alpha is predicted as luma.
void predictLuma(const LumaMcKernels& kernels, VeskPlane reference, const ReferencePositions& positions,
                 const MacroblockPixels& to);
void predictChroma(VeskPlane reference, const ReferencePositions& positions, const MacroblockPixels& to);

}  // namespace zor::vesk
