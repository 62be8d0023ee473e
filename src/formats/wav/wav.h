// The header of a RIFF WAVE file with PCM samples.
#pragma once

#include <optional>

#include "os/types.h"
#include "zorutil/zorfile.h"

namespace zor {

// As the file states them: the format may be one that nobody plays, and the data may be cut short.
struct WavHeader {
    u32 rate;
    u32 bits;
    u32 channels;
    u32 dataBytes;
};

// Reads from the file's start up to the first sample. Nothing when it is no such file.
std::optional<WavHeader> readWavHeader(ZorFile* file);

}  // namespace zor
