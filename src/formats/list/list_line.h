// The lines of a list file, which names one source a line, with switches of its own.
#pragma once

#include <optional>
#include <span>

#include "os/types.h"
#include "zorutil/zorfile.h"

namespace zor {

// The switches of one line as it gives them; each front end has its own defaults and units.
struct ListSwitches {
    std::optional<i32> start;  // /S
    std::optional<i32> end;    // /E
    std::optional<i32> times;  // /L: how often the line counts
};

// Reads the next line of the file into line, without its line end. False at the end of the file.
bool readListLine(ZorFile* file, std::span<char> line);

// Cuts the switches out of the line and trims what is left, the name; a comment leaves it empty.
ListSwitches cutListSwitches(char* line);

// Whether name is a pattern, whose question marks stand for the digits of a number.
bool isPattern(const char* name);

// The numbers that a "*first" or "*first-last" after a pattern's marks gives.
struct PatternRange {
    std::optional<u32> first;  // 0 without digits before the minus sign
    std::optional<u32> last;   // only with a first
};

// Cuts the range off the pattern, so that only the name with its marks is left.
PatternRange cutPatternRange(char* pattern);

}  // namespace zor
