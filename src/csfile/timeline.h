// The sound that goes into the blocks: the lead-in, the source with its loops, silence, and repeats of all
// that.
#pragma once

#include <span>

#include "os/types.h"
#include "zorutil/csfile.h"

namespace zor::csfile {

// Sets the silence, the lead-in and the length; a length of 0 is that of the sound.
void planTimeline(CSFile& writer, u32 leadInMs, u32 lengthMs);

// Fills dest, a whole number of sample frames, and returns the bytes; fewer only at the end.
u32 fetchSound(CSFile& writer, std::span<u8> dest);

}  // namespace zor::csfile
