// From the lines of a list to the names of its entries.
#include "core/text.h"
#include "formats/list/list_line.h"
#include "gfile/list.h"

namespace zor::gfile {
namespace {

constexpr u32 NoEnd = 0x3FFFFFFF;

// Cuts the switches out of the line in entry.name and empties a comment. An absent start or end is the first
// or the last frame there is. Returns how often the line counts.
i32 parseLine(ListEntry& entry) {
    const ListSwitches switches = cutListSwitches(entry.name);
    entry.start = u32(switches.start.value_or(1));
    entry.end = u32(switches.end.value_or(NoEnd));
    return std::max(switches.times.value_or(1), 1);
}

// False at the end, which rewinds the file. A pattern that was given as the name is its list's only line.
bool readLine(const GFile& gf, ListEntry& entry) {
    if (!gf.listFile) return copyText(entry.name, gf.name);
    if (readListLine(gf.listFile, entry.name)) return true;
    ZorFileSetPos(gf.listFile, 0);
    return false;
}

// The next line that names something, or the line before once more.
bool nextLine(GFile& gf, ListEntry& entry) {
    if (gf.listRepeat > 0) {
        gf.listRepeat--;
        copyText(entry.name, gf.listLine);
        entry.start = gf.listLineStart;
        entry.end = gf.listLineEnd;
        return true;
    }
    while (readLine(gf, entry)) {
        const i32 times = parseLine(entry);
        if (entry.name[0] == '\0') continue;
        if (!isPattern(entry.name) && entry.start == 1 && entry.end == NoEnd) entry.start = entry.end = 0;
        gf.listRepeat = times - 1;
        if (gf.listRepeat > 0) {
            copyText(gf.listLine, entry.name);
            gf.listLineStart = entry.start;
            gf.listLineEnd = entry.end;
        }
        return true;
    }
    return false;
}

// The line's start and end count from the first number of a "*first-last".
void startSequence(GFile& gf, ListEntry& line) {
    u32 start = line.start;
    u32 end = line.end;
    if (const PatternRange range = cutPatternRange(line.name); range.first) {
        const u32 offset = *range.first - 1;
        start += offset;
        end += offset;
        if (range.last) end = std::min(end, *range.last);
    }
    // No sequence is so long that its limit or its sum wraps.
    start = std::min<u32>(start, INT32_MAX);
    end = std::min<u32>(end, INT32_MAX);

    copyText(gf.seqPattern, line.name);
    gf.seqReverse = start > end ? start + end : 0;
    gf.seqNext = std::min(start, end);
    gf.seqLimit = std::max(start, end) + 1;
}

}  // namespace

bool namesPattern(const char* name) {
    char line[NameSize];
    copyText(line, name);
    cutListSwitches(line);
    return isPattern(line);
}

bool GFileNextListEntry(GFile& gf, ListEntry& entry) {
    if (endsRound(gf)) {
        const bool onlyLineDone = !gf.listFile && gf.seqLimit != 0 && gf.listRepeat == 0;
        if (!nextLine(gf, entry)) return false;
        gf.seqReverse = 0;
        if (!isPattern(entry.name)) return true;
        startSequence(gf, entry);
        if (onlyLineDone) return false;
    }
    const u32 number = gf.seqReverse ? gf.seqReverse - gf.seqNext : gf.seqNext;
    gf.seqNext++;
    entry.start = entry.end = 0;
    // A name too long for its number is far too long for a file, and fails to open as it stands.
    static_cast<void>(GFileFormatSequenceName(entry.name, gf.seqPattern, number));
    return true;
}

u32 skipRounds(GFile& gf, u32 most) {
    const u32 skipped = std::min(u32(gf.listRepeat), most);
    gf.listRepeat -= i32(skipped);
    return skipped;
}

}  // namespace zor::gfile
