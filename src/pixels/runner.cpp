/*
 * Keeps the process's runner in an atomic and sends jobs through it.
 */
#include "pixels/runner.h"

namespace zor {
namespace {

std::atomic<GFileThreader> installedRunner;

}  // namespace

void setRunner(GFileThreader runner) {
    installedRunner = runner;
}

void runJob(ThreaderWorkFn work, ThreaderJob* job) {
    // Loaded once, so that setRunner cannot turn it null between the test and the call.
    if (const GFileThreader runner = installedRunner) {
        runner(work, job);
    } else {
        work(job);
    }
}

}  // namespace zor
