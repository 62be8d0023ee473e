// Hands the pieces of a job to the host's runner.
#pragma once

#include <atomic>

#include "os/types.h"
#include "zorutil/threader.h"

namespace zor {

// Bytes between what different threads write, so that they share no cache line.
constexpr u32 CacheLineGap = 128;

// For the whole process; null takes the runner away.
void setRunner(GFileThreader runner);

// Without a runner, calls work on this thread.
void runJob(ThreaderWorkFn work, ThreaderJob* job);

// Calls doPiece(i) once for each i below count, in any order and on any threads, and returns when all is
// done.
template <class DoPiece>
void runPieces(const char* name, u32 count, const DoPiece& doPiece) {
    struct Job : ThreaderJob {
        const DoPiece* doPiece;
        u32 count;
        u8 gap[CacheLineGap];
        std::atomic<u32> next;

        static void ZOR_CDECL work(ThreaderJob* head) {
            Job& job = *static_cast<Job*>(head);
            for (u32 piece = job.next++; piece < job.count; piece = job.next++) (*job.doPiece)(piece);
        }
    };
    Job job{{name}, &doPiece, count, {}, 0};
    runJob(Job::work, &job);
}

}  // namespace zor
