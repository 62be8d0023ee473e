// The conversion of rate, channel count and sample size.
#pragma once

#include "sfile/source.h"

namespace zor::sfile {

// Writes up to frames output frames and returns how many; fewer only when the sound ends.
u32 convert(SFileState& sound, u8* dest, u32 frames);

}  // namespace zor::sfile
