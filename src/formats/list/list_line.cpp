#include "formats/list/list_line.h"

#include "core/switches.h"
#include "core/text.h"

namespace zor {

bool readListLine(ZorFile* file, std::span<char> line) {
    const u64 before = ZorFileGetPos(file);
    ZorFileGetLine(file, line.data(), u32(line.size()));
    return ZorFileGetPos(file) != before;
}

ListSwitches cutListSwitches(char* line) {
    ListSwitches switches;
    switches.start = getSwitchNum(line, 'S');
    switches.end = getSwitchNum(line, 'E');
    switches.times = getSwitchNum(line, 'L');
    Trim(line);
    if (line[0] == '#') line[0] = '\0';
    return switches;
}

bool isPattern(const char* name) {
    return findchar(name, '?') != nullptr;
}

// An asterisk before the first mark belongs to the name.
PatternRange cutPatternRange(char* pattern) {
    const char* mark = findchar(pattern, '?');
    char* asterisk = mark ? findchar(mark, '*') : nullptr;
    if (!asterisk) return {};
    const char* minus = findchar(asterisk, '-');
    PatternRange range{.first = u32(atoU32(asterisk + 1)), .last = std::nullopt};
    if (minus) range.last = u32(atoU32(minus + 1));
    *asterisk = '\0';
    return range;
}

}  // namespace zor
