#pragma once

#include "os/types.h"

namespace zor::avi {

// Corrects two fields of a closed file that Wine's AVIFile gets wrong and other programs believe: the sound's
// length counts writes instead of samples, and uncompressed frames keep the name of a codec. False when the
// file has no headers or they cannot be written.
bool mendHeaders(const char* name, u32 soundSamples);

}  // namespace zor::avi
