/*
 * Checks in what order movies' read buffers are filled, when the reading thread starts and ends,
 * and what a lock reports to the profiler. Movies made in memory are read through a Drive, whose
 * onRead callback can note a read or hold it up. Where two threads take part, the test waits for a
 * known state before it lets the other go on, because whole sequences of reads or reports are
 * compared.
 */
#include "vesk/movie/reader_thread.h"

#include <future>
#include <random>
#include <thread>

#include "builder.h"
#include "os/thread.h"
#include "support/host.h"

namespace zor::vesk {
namespace {

using test::Slot;

template <class Condition>
bool eventually(Condition holds) {
    // The condition is asked again after the loop, so one that turns true during the last sleep
    // still counts.
    for (int waited = 0; waited < 20000 && !holds(); waited++) os::sleep(1);
    return holds();
}

TEST(VeskReaderThread, ServesFramesFirstAndStaysWithARingWhileTheOtherCanWait) {
    NEEDS_THREADS_OR_WINDOWS();
    constexpr u32 Slots = 8;
    const TestMovie made(200, 10000);
    Drive a(made.bytes()), b(made.bytes());
    std::string order;
    std::atomic<u32> slotsRead = 0;
    std::promise<void> stalled, goOn;
    // Does not run on the test's own thread, which waits for stalled meanwhile. The first two
    // reads of each movie are left out. The second counted read of a stops here until goOn is set,
    // so that b is opened while the first ring is still nearly empty.
    const auto note = [&](char name, size_t readCount) {
        if (readCount <= 2) return;
        order += name;
        if (order == "aa") {
            stalled.set_value();
            goOn.get_future().wait();
        }
        // Counted after the name is added, so once the test sees 2 * 8 = 16 the string is
        // complete.
        slotsRead++;
    };
    a.onRead = [&](size_t readCount) { note('a', readCount); };
    b.onRead = [&](size_t readCount) { note('b', readCount); };

    const VeskMovieOpenSettings settings{.ioBufferSize = Slots * VeskIoProvider::SlotSize};
    const OwnedMovie first = a.open(OpenIoBufferSize, settings);
    ASSERT_FALSE(first->flags & OpenNoReaderThread);
    stalled.get_future().wait();
    EXPECT_EQ(ioOf(first).idle(), VeskIoProvider::Busy);
    EXPECT_FALSE(ioOf(first).readAhead(VeskIoProvider::ProbeLock));
    const OwnedMovie second = b.open(OpenIoBufferSize, settings);
    goOn.set_value();

    ASSERT_TRUE(eventually([&] { return slotsRead == 2 * Slots; }));
    // The second read of a was already under way. The empty ring of b then gets its eight slots in
    // one go, though it soon holds more than the other, and the six that a lacks come last.
    EXPECT_EQ(order, "aabbbbbbbbaaaaaa");
}

TEST(VeskReaderThread, LeavesARingOnlyForAMuchEmptierOne) {
    // Each limit is tried from both sides: at 102 the highest other fill worth a switch is still
    // 11, so 12 is refused, while at 103 it is 24.
    for (const auto& [current, highestOther] :
         {std::pair{0u, 11u}, {102, 11}, {103, 24}, {121, 24}, {122, 63}}) {
        EXPECT_TRUE(isWorthSwitching(current, highestOther));
        EXPECT_FALSE(isWorthSwitching(current, highestOther + 1));
    }
}

TEST(VeskReaderThread, KeepsMoviesApartWhileThreadsOpenPlayAndClose) {
    NEEDS_THREADS_OR_WINDOWS();
    const TestMovie made(40, 20000);
    const auto play = [&](u32 seed) {
        std::minstd_rand random(seed);
        Drive drive(made.bytes());
        for (u32 round = 0; round < 20; round++) {
            drive.position = 0;
            const OwnedMovie movie =
                drive.open(OpenLoop | OpenIoBufferSize, {.ioBufferSize = round % 2 * 1000000});
            for (u32 jumps = random() % 6; jumps > 0; jumps--) {
                EXPECT_TRUE(plays(movie, made, random() % 30));
                VeskMovieSeek(movie.get(), random() % 41);
            }
        }
    };
    // Leaving the function joins the threads before made, which they all read, is destroyed.
    const std::jthread threads[] = {std::jthread(play, 1), std::jthread(play, 2), std::jthread(play, 3)};
}

TEST(VeskReaderThread, RunsFromItsFirstMovieToItsLast) {
    NEEDS_THREADS_OR_WINDOWS();
    const test::RecordingProfiler profiler;
    const auto starts = [&] { return profiler.texts(Slot::NameThread); };
    const auto openAndClose = [](u32 flags) { Drive(TestMovie().bytes()).open(flags); };

    openAndClose(OpenNoReaderThread);
    openAndClose(OpenPreload);
    EXPECT_EQ(starts().size(), 0u);
    openAndClose(0);
    EXPECT_EQ(starts(), std::vector<std::string>{"Vesk IO"});
    // The thread of the movie before ended with it, so this opening starts a second one. That one
    // is kept, and the next opening adds no third.
    openAndClose(OpenKeepThreads);
    openAndClose(0);
    EXPECT_EQ(starts().size(), 2u);
    EXPECT_EQ(profiler.calls(Slot::EnterZone).size(), profiler.calls(Slot::LeaveZone).size());
}

TEST(VeskLocks, ReportWaitsToTheProfiler) {
    NEEDS_THREADS_OR_WINDOWS();
    const test::RecordingProfiler profiler;
    Lock lock("it");
    ASSERT_TRUE(lock.create(os::MutexKernel));
    ASSERT_TRUE(VeskTryLock(lock));
    std::thread other([&] {
        EXPECT_FALSE(VeskTryLock(lock));
        EXPECT_FALSE(VeskTryLock(lock, 1));
        const Holding holding(lock);
    });
    // Two waits begun mean that the other thread has given up its second try and come to the
    // blocking lock. Unlocking sooner could let that try succeed and change the reports.
    EXPECT_TRUE(eventually([&] { return profiler.calls(Slot::BeginLockWait).size() == 2; }));
    VeskUnlock(lock);
    other.join();
    lock.destroy();

    using Report = std::tuple<Slot, std::string, u64>;
    std::vector<Report> reports;
    for (const test::ProfilerCall& call : profiler.calls()) {
        if (call.slot != Slot::CheckVersion) reports.emplace_back(call.slot, call.text, call.number);
    }
    EXPECT_EQ(reports, (std::vector<Report>{{Slot::NameLock, "it", 0},
                                            {Slot::SetLockState, "Locked it", 2},
                                            {Slot::BeginLockWait, "Trying to lock it", 0},
                                            {Slot::EndLockWait, "", 1},
                                            {Slot::BeginLockWait, "Waiting on it", 0},
                                            {Slot::SetLockState, "Unlocking it", 1},
                                            {Slot::EndLockWait, "", 0},
                                            {Slot::SetLockState, "Waiting on it", 2},
                                            {Slot::SetLockState, "Unlocking it", 1}}));
}

}  // namespace
}  // namespace zor::vesk
