// File names inside the library, where every buffer has a size.
#pragma once

#include <span>

#include "os/types.h"
#include "zorutil/paths.h"

namespace zor {

// The size of the name fields in the public records.
constexpr u32 NameSize = 1024;

// Whether name ends in extension (such as ".LST"), without regard to case.
bool extensionIs(const char* name, const char* extension);

// Copies name, followed by extension when it has none. False when that does not fit.
bool withDefaultExtension(std::span<char> out, const char* name, const char* extension);

// Puts number in place of the pattern's question marks, padded with zeros; digits left over go in front of
// the first mark. False when the name does not fit.
bool GFileFormatSequenceName(std::span<char> out, const char* pattern, u32 number);

}  // namespace zor
