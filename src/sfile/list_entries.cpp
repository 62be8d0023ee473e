#include "sfile/list_entries.h"

#include <algorithm>

#include "core/switches.h"
#include "core/text.h"

namespace zor::sfile {
namespace {

// Without a list file, the record's name is the only line.
bool readLine(SFileState& list, std::span<char> line) {
    if (!list.listFile) return !std::exchange(list.exhausted, true) && copyText(line, list.name);
    const u64 position = ZorFileGetPos(list.listFile);
    ZorFileGetLine(list.listFile, line.data(), u32(line.size()));
    return ZorFileGetPos(list.listFile) != position;
}

// "*first-last" after the pattern takes the place of the start and end switches.
void cutNumbersFromPattern(ListEntry& entry) {
    char* asterisk = findchar(findchar(entry.name, '?'), '*');
    if (!asterisk) return;
    const char* minus = findchar(asterisk, '-');
    entry.start = u32(atoU32(asterisk + 1));
    entry.end = minus ? u32(atoU32(minus + 1)) : 0;
    *asterisk = '\0';
}

// Reads on to the next line that names something, and keeps it if it is to be repeated.
bool readEntryLine(SFileState& list, ListEntry& entry) {
    i32 times = 0;
    do {
        if (!readLine(list, entry.name)) return false;
        entry.start = u32(GetSwitchNum(entry.name, 'S', 0));
        entry.end = u32(GetSwitchNum(entry.name, 'E', 0));
        times = GetSwitchNum(entry.name, 'L', 1);
        Trim(entry.name);
    } while (entry.name[0] == '\0' || entry.name[0] == '#');

    if (isPattern(entry.name)) cutNumbersFromPattern(entry);
    if (times > 1) {
        list.repeatCount = times - 1;
        copyText(list.repeatName, entry.name);
        list.repeatStart = entry.start;
        list.repeatEnd = entry.end;
    }
    return true;
}

void takeNumberedName(SFileState& list, ListEntry& entry) {
    if (!GFileFormatSequenceName(entry.name, list.pattern, list.patternNext++)) entry.name[0] = '\0';
    entry.start = entry.end = 0;
    entry.numbered = true;
}

}  // namespace

bool isPattern(const char* text) {
    return findchar(text, '?') != nullptr;
}

bool SFileNextListEntry(SFileState& list, ListEntry& entry) {
    if (list.patternNext < list.patternEnd) {
        takeNumberedName(list, entry);
        return true;
    }

    if (list.repeatCount > 0) {
        list.repeatCount--;
        copyText(entry.name, list.repeatName);
        entry.start = list.repeatStart;
        entry.end = list.repeatEnd;
    } else if (!readEntryLine(list, entry)) {
        return false;
    }

    entry.numbered = false;
    if (isPattern(entry.name)) {
        copyText(list.pattern, entry.name);
        list.patternNext = u32(std::max(i32(entry.start), 0));
        list.patternEnd = i32(entry.end) > 0 ? entry.end + 1 : 0;
        takeNumberedName(list, entry);
    }
    return true;
}

u32 skipRepetitions(SFileState& list, const ListEntry& entry, u64 most) {
    if (entry.numbered) return 0;
    const u32 skipped = u32(std::min<u64>(u32(list.repeatCount), most));
    list.repeatCount -= i32(skipped);
    return skipped;
}

void rewindEntries(SFileState& list) {
    list.patternNext = list.patternEnd = 0;
    list.repeatCount = 0;
    list.exhausted = false;
    if (list.listFile) ZorFileSetPos(list.listFile, 0);
}

}  // namespace zor::sfile
