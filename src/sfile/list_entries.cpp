/*
 * Turns a list file, or the record's own name where there is none, into a sequence of entries. A
 * pattern that is still being counted out comes first, then the repetitions left of the last line,
 * and only then is a new line read. This progress is kept in the SFileState, so that rewindEntries
 * can start the list again.
 */
#include "sfile/list_entries.h"

#include <algorithm>

#include "core/text.h"
#include "formats/list/list_line.h"

namespace zor::sfile {
namespace {

// Without a list file, the record's name is the only line.
bool readLine(SFileState& list, std::span<char> line) {
    // The first call sets exhausted, so the name is delivered once until a rewind clears it.
    if (!list.listFile) return !std::exchange(list.exhausted, true) && copyText(line, list.name);
    return readListLine(list.listFile, line);
}

// Reads on to the next line that names something, and keeps it if it is to be repeated.
bool readEntryLine(SFileState& list, ListEntry& entry) {
    ListSwitches switches;
    do {
        if (!readLine(list, entry.name)) return false;
        switches = cutListSwitches(entry.name);
    } while (entry.name[0] == '\0');

    entry.start = u32(switches.start.value_or(0));
    entry.end = u32(switches.end.value_or(0));
    // "*first-last" after a pattern takes the place of the start and end switches.
    if (const PatternRange range = cutPatternRange(entry.name); range.first) {
        entry.start = *range.first;
        entry.end = range.last.value_or(0);
    }
    const i32 times = switches.times.value_or(1);
    // The entry being returned is the first time, so 3 times leave a repeatCount of 2. The name is
    // kept with its pattern unexpanded, so that a repetition runs through the numbers again.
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
        // One past the last number: start 5 and end 8 give 5 to 8. Without an end above 0, just
        // the start number is used.
        list.patternEnd = i32(entry.end) > 0 ? entry.end + 1 : 0;
        takeNumberedName(list, entry);
    }
    return true;
}

u32 skipRepetitions(SFileState& list, const ListEntry& entry, u64 most) {
    // A numbered entry is a single name of a pattern, whereas repeatCount counts runs of the whole
    // line.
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
