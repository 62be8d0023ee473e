// Sound as Huffman-coded differences between neighbouring samples.
#pragma once

#include <span>

#include "os/types.h"
#include "zorutil/csfile.h"

namespace zor::csfile {

// Sets the delta mask and the threshold from the quality and the sound's sample size.
void chooseDeltaPrecision(CSFile& writer);

// Writes the coded data of one or more sample frames, which it destroys. False when a tree cannot be built.
bool writeDeltas(const CSFile& writer, std::span<u8> samples);

}  // namespace zor::csfile
