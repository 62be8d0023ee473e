// What the library's own callers may ask a ZorFlic beyond its exports.
#pragma once

#include "zorutil/flic.h"

namespace zor::flic {

// Whether a frame has gone undecoded for want of memory since the last call.
bool takeOutOfMemory(ZorFlic* flic);

}  // namespace zor::flic
