// A system without windows.
#include "formats/quicktime/idle_window.h"

namespace zor::qt {

void createIdleWindow() {}
void destroyIdleWindow() {}
void QTPumpMessages() {}

}  // namespace zor::qt
