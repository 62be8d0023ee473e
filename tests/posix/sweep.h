#pragma once

#include <gtest/gtest.h>

#include "posix/faults.h"

namespace posix {

// Runs job once for each call that it makes of one kind (faults.allocation, faults.write, ...), with that
// call failing, and at last with none failing. The job checks its own outcome; this checks that nothing
// leaks.
template <class Job>
void failEachInTurn(Countdown& kind, Job job) {
    for (i64 call = 0;; call++) {
        SCOPED_TRACE(testing::Message() << "call " << call << " fails");
        const i64 blocks = liveBlocks();
        const i64 files = openFiles();
        kind.failAfter(call);
        job();
        const bool fired = kind.fired;
        kind.failAfter(-1);
        ASSERT_EQ(liveBlocks(), blocks);
        ASSERT_EQ(openFiles(), files);
        if (fired) continue;
        EXPECT_GT(call, 0) << "the job makes no such call";
        return;
    }
}

}  // namespace posix
