// The system's clocks. The library's own is ZorTimerRead.
#pragma once

#include "os/types.h"

namespace zor::os {

u64 counterFrequency();  // 0 without a performance counter
u64 counterTicks();
u32 tickCount();       // milliseconds
u32 multimediaTime();  // milliseconds

}  // namespace zor::os
