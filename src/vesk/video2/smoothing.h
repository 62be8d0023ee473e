// Paints a flat intra block as a surface that runs from its own DC value towards those of its neighbours.
#pragma once

#include "vesk/video2/records.h"

namespace zor::vesk {

// The descriptors in the block's column; their left and right neighbours are read too. A neighbour that
// differs by threshold or more lies beyond a real edge and has no say.
using SmoothKernel = void(const Descriptor* above, const Descriptor* own, const Descriptor* below,
                          i32 threshold, VeskPlane to);

SmoothKernel Vesk2SmoothInt;
SmoothKernel Vesk2SmoothFlt;

}  // namespace zor::vesk
