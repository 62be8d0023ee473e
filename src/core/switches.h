#pragma once

#include <optional>
#include <span>

#include "os/types.h"
#include "zorutil/switches.h"

namespace zor {

// GetSwitchStr with a size limit: a longer value is cut to out, an absent one leaves out empty.
bool getSwitchText(char* cmd, char letter, std::span<char> out);

// GetSwitchNum that tells an absent switch from one that gives the default.
std::optional<i32> getSwitchNum(char* cmd, char letter);

}  // namespace zor
