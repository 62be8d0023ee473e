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

// An asterisk before the first mark belongs to the name. The minus sign after the asterisk always ends the
// first number, so that "*-3" runs from 0 rather than from minus three.
PatternRange cutPatternRange(char* pattern) {
    const char* mark = findchar(pattern, '?');
    char* asterisk = mark ? findchar(mark, '*') : nullptr;
    if (!asterisk) return {};
    char* minus = findchar(asterisk, '-');
    if (minus) *minus = '\0';
    PatternRange range{.first = u32(atoU32(asterisk + 1)), .last = std::nullopt};
    if (minus) range.last = u32(atoU32(minus + 1));
    *asterisk = '\0';
    return range;
}

}  // namespace zor
