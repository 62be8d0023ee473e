#pragma once

#include <atomic>

#include "os/thread.h"

namespace zor::os {

// Set-up at first need. The library does no work at load and its statics are all constant-initialised,
// so whatever must be computed once per process goes through one of these.
class Once {
public:
    // The first caller runs setUp(); callers that arrive meanwhile wait for it.
    template <class SetUp>
    void run(SetUp setUp) {
        if (state_.load(std::memory_order_acquire) == Done) return;
        State expected = Fresh;
        if (state_.compare_exchange_strong(expected, Running)) {
            setUp();
            state_.store(Done, std::memory_order_release);
        }
        while (state_.load(std::memory_order_acquire) != Done) sleep(1);
    }

private:
    enum State { Fresh, Running, Done };
    std::atomic<State> state_{Fresh};
};

}  // namespace zor::os
