// Lists of sounds. Each entry is an SFile of its own that converts to the list's format.
#pragma once

#include "sfile/source.h"

namespace zor::sfile {

// Whether name is that of a list file or a numbered pattern.
bool namesList(const char* name);

// SFileGet for a list that has not ended.
u32 getFromList(SFileState& list, void* dest, u32 bytes);

}  // namespace zor::sfile
