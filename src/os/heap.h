// The library's private heap, created at its first use. Only the allocator calls it.
#pragma once

#include "os/types.h"

namespace zor::os {

void* heapAllocate(u32 size);
void heapFree(void* block);

}  // namespace zor::os
