// What the process's surroundings say, and the debugger's output.
#pragma once

#include "os/types.h"

namespace zor::os {

// True when the environment variable's value starts with 1 and has fewer than 16 characters.
bool environmentFlag(const char* name);

// A number from the system profile (win.ini).
i32 profileNumber(const char* section, const char* key, i32 defaultValue);

bool runsUnderWow64();

void debugOutput(const char* text);

}  // namespace zor::os
