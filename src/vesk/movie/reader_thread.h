// "Vesk IO", the one thread that reads frames and fills rings for all movies opened with it.
#pragma once

#include "vesk/movie/instance.h"

namespace zor::vesk {

// Has the thread serve the movie, and starts it if need be; false when that cannot be done.
bool joinReaderThread(Movie& movie);

// Returns once the thread has let go of the movie. The last to leave stops it, unless it has OpenKeepThreads.
void leaveReaderThread(Movie& movie);

// Says that there may be work, if the movie has joined.
void VeskIOThreadWake(const Movie& movie);

// How full a ring is, from 0 to FullLevel.
constexpr u32 FullLevel = 128;

// Whether to leave the ring being filled for an emptier one. Each change moves the drive's head, so the
// emptier the other ring, the less the current one needs to have.
constexpr bool isWorthSwitching(u32 currentLevel, u32 otherLevel) {
    return otherLevel < (currentLevel > 121 ? 64 : currentLevel > 102 ? 25 : 12);
}

}  // namespace zor::vesk
