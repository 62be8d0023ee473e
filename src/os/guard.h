// The crash guard, for calls into the platform and into codecs.
#pragma once

namespace zor::os {

bool runGuarded(void (*work)(void*), void* context);

// Runs work(); false when it crashed. The frames above the guard are then abandoned and their destructors do
// not run, so whatever must be released after a crash (a block, a lock) is held outside the guard.
template <class Work>
[[nodiscard]] bool guarded(Work work) {
    return runGuarded([](void* context) { (*static_cast<Work*>(context))(); }, &work);
}

}  // namespace zor::os
