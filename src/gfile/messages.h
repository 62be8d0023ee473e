// The messages that several stages send.
#pragma once

#include "os/types.h"
#include "zorutil/gfile.h"

namespace zor::gfile {

void reportNotOpened(MessageCallback callback, const char* name);
void reportOutOfMemory(MessageCallback callback);

// The progress message for the frame that follows framesDone of the range; true when the host cancels.
bool reportFrame(const GFile& gf, MessageLevel level, u32 framesDone);

}  // namespace zor::gfile
