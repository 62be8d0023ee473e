// The entries of a list file or of a numbered pattern, one after the other.
#pragma once

#include "core/paths.h"
#include "sfile/source.h"

namespace zor::sfile {

struct ListEntry {
    char name[NameSize];
    u32 start;  // as the line gives them: frames of a movie, otherwise milliseconds
    u32 end;
    bool numbered;  // made from a pattern
};

// False after the last entry.
bool SFileNextListEntry(SFileState& list, ListEntry& entry);

// Passes over up to most of the repetitions that directly follow entry, and returns how many.
u32 skipRepetitions(SFileState& list, const ListEntry& entry, u64 most = UINT32_MAX);

void rewindEntries(SFileState& list);

}  // namespace zor::sfile
