// List files and numbered sequences: one movie made of other sources.
#pragma once

#include "core/paths.h"
#include "gfile/record.h"

namespace zor::gfile {

// Whether name is a pattern or that of a list file.
bool namesList(const char* name);

// Opens every entry of gf.name in turn, to learn what the whole is like. False on failure, whose reason has
// gone to the callback.
bool openList(Record& gf);

struct ListEntry {
    char name[NameSize];
    u32 start;  // both as GFileOpen takes them
    u32 end;
};

// Whether the name, read as a list's only line, is a pattern: its switches are cut first, and a comment names
// nothing.
bool namesPattern(const char* name);

// False at the end of the list, after which it starts over.
bool GFileNextListEntry(GFile& gf, ListEntry& entry);

// Whether the entry just given is the last of one round of its line.
inline bool endsRound(const GFile& gf) {
    return gf.seqNext >= gf.seqLimit;
}

// At the end of a round: passes over up to so many further rounds of the line, and tells how many.
u32 skipRounds(GFile& gf, u32 most);

}  // namespace zor::gfile
