#pragma once

#include "os/types.h"

namespace zor::avi {

struct Contents {
    u32 frames;
    u32 frameMicroseconds;
    u32 soundSamples;
};

// Corrects what Wine's AVIFile gets wrong in a file that it has closed: it counts writes and palette changes
// as the streams' lengths, inverts the frame time, leaves the name of a codec on uncompressed frames and
// garbles the index entries of palette changes. False when the file cannot be written or is not whole:
// AVIFile does not tell of every write that fails.
bool mendFile(const char* name, const Contents& contents);

}  // namespace zor::avi
