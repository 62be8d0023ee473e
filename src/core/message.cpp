/*
 * Formats each message in a fixed buffer on the stack, cut to fit, so the host's callback must
 * copy text it wants to keep.
 */
#include "core/message.h"

#include <cstdarg>
#include <cstdio>

#include "core/paths.h"

namespace zor {

bool report(MessageCallback callback, MessageLevel level, const char* format, ...) {
    if (!callback) return false;
    char text[2 * NameSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return callback(text, level) != 0;
}

}  // namespace zor
