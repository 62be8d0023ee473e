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

bool isPattern(const char* name);

// False at the end of the list, after which it starts over.
bool GFileNextListEntry(GFile& gf, ListEntry& entry);

}  // namespace zor::gfile
