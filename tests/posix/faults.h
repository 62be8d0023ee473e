// This folder stands in for the Windows-only code in the sanitizer build. It can also be told to fail.
#pragma once

#include <atomic>

#include "os/types.h"

namespace posix {

// Counts calls and picks the one that fails.
struct Countdown {
    std::atomic<i64> callsLeft{-1};  // before the failure; negative: never
    std::atomic<bool> fired{false};

    void failAfter(i64 calls) {
        callsLeft = calls;
        fired = false;
    }

    bool failsNow() {
        if (callsLeft < 0 || callsLeft-- != 0) return false;
        return fired = true;
    }
};

struct Faults {
    Countdown allocation;
    Countdown read;
    Countdown write;
    Countdown threadStart;
    u32 largestBlock = 1u << 30;
};

extern Faults faults;

i64 liveBlocks();
i64 openFiles();

}  // namespace posix
