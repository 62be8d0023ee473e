/*
 * Tags for the Glint decoder's allocations: one for records, one for buffers.
 */
#pragma once

#include "core/memory.h"

namespace zor::glint {

constexpr AllocationTag RecordTag{"glintinp", 658};
constexpr AllocationTag BufferTag{"glintinp", 164};

}  // namespace zor::glint
