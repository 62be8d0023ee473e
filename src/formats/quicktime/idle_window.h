// The readers keep the calling thread's windows alive while a host converts a movie.
#pragma once

namespace zor::qt {

// Makes the process's hidden window, unless that has been tried since it was last destroyed.
void createIdleWindow();
void destroyIdleWindow();

// Dispatches the calling thread's pending messages.
void QTPumpMessages();

}  // namespace zor::qt
