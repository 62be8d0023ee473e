#pragma once

#include <span>

#include "zorutil/switches.h"

namespace zor {

// GetSwitchStr with a size limit: a longer value is cut to out, an absent one leaves out empty.
bool getSwitchText(char* cmd, char letter, std::span<char> out);

}  // namespace zor
