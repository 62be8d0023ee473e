// Which frames are delivered, at which rate, in which size and where in the output.
#pragma once

#include "gfile/open.h"

namespace zor::gfile {

// For a record whose source has opened. False for a source without frames or pixels, and for sizes that wrap.
[[nodiscard]] bool setUpGeometry(Record& gf, const OpenSettings& settings);

// After the halving that the open flags ask for.
Size halved(Size size, u32 flags);

// Sets the visible part and the borders of the output window over a picture of this size.
void placeWindow(GFile& gf, Size picture);

// The frames of one rate that take no longer than these of the other.
u64 outputFramesIn(const GFile& gf, u32 sourceFrames);
u64 sourceFramesIn(const GFile& gf, u32 outputFrames);

}  // namespace zor::gfile
