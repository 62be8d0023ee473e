// From the source's frames to the filtered frame that is due.
#pragma once

#include "gfile/source.h"

namespace zor::gfile {

// Moves on by one output frame, reading as many source frames as that takes, and leaves the result in
// gf.frame and gf.visible. Never returns Missing: gf.frameMissing tells of that, also when a frame repeats.
ReadResult GFileReadRateConverted(Record& gf, const Filters& filters);

// Makes a record that has not been read yet start so many output frames later, fewer than it has.
void leaveOutFrames(Record& gf, u32 outputFrames);

// Scales, filters and crops a frame that has just been read. False when memory runs out.
[[nodiscard]] bool runPipeline(Record& gf);

}  // namespace zor::gfile
