// Messages to the host.
#pragma once

#include "zorutil/base.h"

namespace zor {

// Formats a message for the callback, if there is one; true when the host answers "cancel".
[[gnu::format(printf, 3, 4)]] bool report(MessageCallback callback, MessageLevel level, const char* format,
                                          ...);

}  // namespace zor
