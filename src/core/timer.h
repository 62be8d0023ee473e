#pragma once

#include <atomic>

#include "os/types.h"
#include "zorutil/system.h"

namespace zor {

// The arithmetic behind ZorTimerRead. Threads may share it without a lock: each gets a value that does not
// lie behind the last one it saw.
class SteadyMilliseconds {
public:
    void start(u32 tickCount) { lastTickCount_ = tickCount; }

    // The performance counter's time, which can jump; the system's tick count then corrects it.
    u32 fromCounter(u32 milliseconds, u32 tickCount);

    // The multimedia timer's time, taken as it is unless it steps back.
    u32 accept(u32 milliseconds);

private:
    std::atomic<u32> last_{0};
    std::atomic<u32> lastTickCount_{0};
    std::atomic<u32> offset_{0};
};

}  // namespace zor
