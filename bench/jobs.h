// The work that is measured, each from the open to the close.
#pragma once

#include "measure.h"

// Every frame of a picture source, converted as the switches say.
Job readFrames(const std::string& name, const std::string& switches);

// All of a sound; a rate of 0 is its own.
Job readSound(const std::string& name, uint32_t rate);

Job compressSound(const std::string& name, uint32_t level);

// The time that scaling takes for each frame of the job with a runner of so many threads.
double scalingMilliseconds(const Job& job, unsigned threads);
