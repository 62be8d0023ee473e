// Time and memory of one job.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What a job tells the meters as it goes.
struct Progress {
    uint32_t frames = 0;
};

using Job = std::function<void(Progress&)>;

struct Measurement {
    double milliseconds;  // for each frame, or for the whole of a job without frames; the best of five runs
    double peakMegabytes;
    uint32_t laterAllocations;  // after the first frame
};

Measurement measure(const Job& job);

// The milliseconds that stb_image takes for a JPEG of 1920 x 1080. Times are stated as multiples of it,
// which holds far better from machine to machine than they do.
double measureYardstick(const std::string& jpegName);
