// The processor features by which the decoders choose their kernels.
#pragma once

#include "os/types.h"
#include "zorutil/vesk.h"

namespace zor::os {

// What the processor has, as VeskFeature bits.
u32 CpuDetectFeatures();

// What the host has left in force of that, with bit 31 set. Detects at the first call.
u32 featuresInForce();

}  // namespace zor::os
