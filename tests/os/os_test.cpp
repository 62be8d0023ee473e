/*
 * Exercises the operating system layer on real threads, locks, files and faults. Where a call into
 * Windows must fail or be counted, an ImportPatch redirects it in this module for as long as the
 * patch object lives, so its scope decides which calls are caught. The thread tests follow one
 * path: create, wait, then look at what the wait left behind.
 */
#include <windows.h>

#include <atomic>
#include <thread>

#include "os/features.h"
#include "os/file.h"
#include "os/guard.h"
#include "os/mutex.h"
#include "os/thread.h"
#include "os/topology.h"
#include "support/files.h"
#include "support/imports.h"

namespace {

using namespace zor::os;

std::vector<int> firstOf(const CpuOrder& order, size_t count) {
    return {order.begin(), order.begin() + count};
}

TEST(Topology, CoresComeBeforeTheirSiblings) {
    const u32 cores[] = {0x03, 0x0C, 0x30, 0xC0};
    const u32 packages[] = {0x0F, 0xF0};
    // One CPU of each core comes first, the last package leading: 4, 6, 0, 2. Their siblings
    // follow in the opposite order, 3, 1, 7, 5, so the sibling of the first choice comes last.
    EXPECT_EQ(firstOf(cpuOrderFromMasks(8, cores, packages), 8), (std::vector{4, 6, 0, 2, 3, 1, 7, 5}));
    EXPECT_EQ(firstOf(cpuOrderFromMasks(8, cores, {}), 8), (std::vector{0, 2, 4, 6, 7, 5, 3, 1}));
    EXPECT_EQ(firstOf(guessCpuOrder(3, false), 3), (std::vector{1, 2, 0}));
    for (const auto& order :
         {std::vector{0}, {2, 0, 1}, {1, 0, 2, 3}, {1, 2, 0, 3, 5, 4}, {1, 3, 0, 2, 6, 4, 7, 5}}) {
        // When told of siblings, the guess for an even count pairs CPU n with n + count / 2: for
        // eight, 1, 3, 0, 2 is followed by 6, 4, 7, 5.
        EXPECT_EQ(firstOf(guessCpuOrder(u32(order.size()), true), order.size()), order);
    }
}

TEST(Threads, RunAtTheirPriorityAndLeaveTheirResult) {
    NEEDS_THREADS_OR_WINDOWS();
    // A relative 5 comes out as 2, the highest ordinary priority, and one below a creator at 0 is
    // -1.
    const std::pair<ThreadPriorityCode, int> cases[] = {
        {ThreadPriorityUnchanged, 0},         {ThreadPriorityFromRelative(5), 2},
        {ThreadPriorityFromRelative(-1), -1}, {ThreadPriorityBelowCreator, -1},
        {ThreadPriorityCode(0x2F), 2},        {ThreadPriorityCode(9), 0}};
    ZorThread thread;
    for (const auto& [code, priority] : cases) {
        const auto ownPriority = [](u32) ZOR_STDCALL { return u32(GetThreadPriority(GetCurrentThread())); };
        ASSERT_TRUE(ThreadCreate(thread, ownPriority, code, "test"));
        ThreadWait(thread);
        EXPECT_EQ(int(thread.result), priority);
        EXPECT_EQ(thread.handle, INVALID_HANDLE_VALUE);
        // The third CPU in the order, wrapped round where there are fewer: with two, 2 % 2 picks
        // the first.
        EXPECT_EQ(thread.processor, CpuTopologyInit().order[2 % CpuTopologyInit().logicalCount]);
    }
    ThreadWait(thread);  // a second wait returns
}

TEST(Threads, ThatCannotBeMadeAreSaidSo) {
    static bool ran = false;
    ZorThread thread;
    bool created = true;
    {
        // Nothing may fail inside, since GoogleTest would want a thread to report it.
        const test::ImportPatch noThreads(GetModuleHandleA(nullptr), "kernel32.dll", "CreateThread",
                                          reinterpret_cast<void*>(test::createNoThread));
        created = ThreadCreate(
            thread, [](u32) ZOR_STDCALL { return u32(ran = true); }, ThreadPriorityAboveNormal, "none");
    }
    EXPECT_FALSE(created);
    EXPECT_EQ(thread.handle, INVALID_HANDLE_VALUE);
    ThreadWait(thread);  // there is nothing to wait for
    EXPECT_FALSE(ran);
}

TEST(Threads, KeepTheTimerFineFromTheFirstStartToTheLastWait) {
    NEEDS_THREADS_OR_WINDOWS();
    // The replacements are called as plain functions and cannot capture, so the list has to be
    // static. Both patches must outlive the last wait, or its end call would go unrecorded.
    static std::vector<std::string> calls;
    const auto begun = [](UINT period) WINAPI -> MMRESULT {
        calls.push_back("begin " + std::to_string(period));
        return 0;
    };
    const auto ended = [](UINT period) WINAPI -> MMRESULT {
        calls.push_back("end " + std::to_string(period));
        return 0;
    };
    const test::ImportPatch begin(GetModuleHandleA(nullptr), "winmm.dll", "timeBeginPeriod",
                                  reinterpret_cast<void*>(+begun));
    const test::ImportPatch end(GetModuleHandleA(nullptr), "winmm.dll", "timeEndPeriod",
                                reinterpret_cast<void*>(+ended));
    ZorThread first, second;
    const auto quick = [](u32) ZOR_STDCALL { return 0u; };
    std::vector<std::string> seen;
    ASSERT_TRUE(ThreadCreate(first, quick, ThreadPriorityUnchanged, nullptr));
    ASSERT_TRUE(ThreadCreate(second, quick, ThreadPriorityUnchanged, nullptr));
    seen.push_back(std::to_string(calls.size()));
    ThreadWait(first);
    seen.push_back(std::to_string(calls.size()));
    ThreadWait(second);
    seen.insert(seen.end(), calls.begin(), calls.end());
    // There is one begin after two starts and still no end after the first wait: the fine period
    // is held until the last thread has been waited for.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "1", "begin 1", "end 1"}));
}

TEST(Threads, RaiseNoNamingExceptionWithoutADebugger) {
    NEEDS_THREADS_OR_WINDOWS();
    ASSERT_FALSE(IsDebuggerPresent());
    static std::atomic<int> raised = 0;
    const auto count = [](DWORD, DWORD, DWORD, const ULONG_PTR*) WINAPI { raised++; };
    const test::ImportPatch patch(GetModuleHandleA(nullptr), "kernel32.dll", "RaiseException",
                                  reinterpret_cast<void*>(+count));
    ZorThread thread;
    ASSERT_TRUE(ThreadCreate(
        thread, [](u32) ZOR_STDCALL { return 0u; }, ThreadPriorityUnchanged, "named"));
    ThreadWait(thread);
    EXPECT_EQ(raised, 0);
}

TEST(Locks, ExcludeOtherThreadsUntilReleasedAsOftenAsTaken) {
    NEEDS_THREADS_OR_WINDOWS();
    for (const MutexKind kind : {MutexSpinning, MutexKernel}) {
        ZorMutex mutex{};
        const auto anotherThreadGetsIt = [&] {
            bool taken = false;
            std::thread([&] {
                taken = MutexLock(mutex, 10);
                if (taken) MutexUnlock(mutex);
            }).join();
            return taken;
        };
        ASSERT_TRUE(MutexCreate(mutex, kind));
        EXPECT_TRUE(MutexLock(mutex, WaitForever));
        EXPECT_TRUE(MutexLock(mutex, 0));
        MutexUnlock(mutex);
        // Taken twice and released once, the lock is still held. The try has to come from another
        // thread, since the owner would get it again.
        EXPECT_FALSE(anotherThreadGetsIt());
        MutexUnlock(mutex);
        EXPECT_TRUE(anotherThreadGetsIt());
        if (kind == MutexKernel) {
            // This thread ends while it owns the lock. A kernel mutex then passes to the next
            // waiter as abandoned, which must count as taken.
            std::thread([&] { MutexLock(mutex, WaitForever); }).join();
            EXPECT_TRUE(anotherThreadGetsIt()) << "abandoned by its owner";
        }
        MutexDestroy(mutex);
        EXPECT_FALSE(MutexLock(mutex, WaitForever));
    }
}

TEST(Features, CanBeTakenOutAndPutBackButNotInvented) {
    const u32 all = VeskControlPlatformFeatures(0, 0);
    EXPECT_EQ(all & 0x8000000D, 0x8000000Du);
    EXPECT_EQ(VeskControlPlatformFeatures(0, VeskFeatureSse2), all - VeskFeatureSse2);
    EXPECT_EQ(featuresInForce(), all - VeskFeatureSse2);
    // Asking for nearly every bit brings back only what was there at first, and so also restores
    // SSE2 for later tests.
    EXPECT_EQ(VeskControlPlatformFeatures(0x7FFFFFFF, 0), all);
}

// Volatile, so that the compiler cannot foresee the faults and fold or drop them.
volatile int zero = 0;
int* volatile nowhere = nullptr;

TEST(CrashGuard, CatchesRealFaultsAndKeepsTheCallersState) {
    void (*const faults[])() = {
        [] { *nowhere = 1; },
        [] { zero = 7 / zero; },
        [] { __builtin_trap(); },
        [] { RaiseException(0xE0001234, 0, 0, nullptr); },
        [] { lstrcmpiW(reinterpret_cast<const WCHAR*>(nowhere + 4), L"inside the system"); },
    };
    // Enough live values to sit in the registers that a callee must keep.
    u32 sum = 0, product = 1, rounds = 0;
    double half = 0;
    for (int round = 0; round < 20; round++) {
        for (const auto fault : faults) {
            EXPECT_FALSE(guarded(fault));
            sum += ++rounds;
            product = product * 3 % 101;
            half += 0.5;
        }
    }
    // 20 rounds of 5 faults make 100 steps: 1 + ... + 100 = 5050, 3^100 % 101 = 1, and 100 * 0.5 =
    // 50. A register lost at one fault would spoil a total.
    EXPECT_EQ(std::tuple(sum, product, half), std::tuple(5050u, 1u, 50.0));
}

TEST(CrashGuard, Nests) {
    bool innerSucceeded = true;
    // The inner guard takes the fault, so the outer one sees none; below, the finished inner guard
    // must leave the outer one in force.
    EXPECT_TRUE(guarded([&] { innerSucceeded = guarded([] { *nowhere = 1; }); }));
    EXPECT_FALSE(innerSucceeded);
    EXPECT_FALSE(guarded([&] {
        innerSucceeded = guarded([] {});
        *nowhere = 1;
    }));
    EXPECT_TRUE(innerSucceeded);
}

using Files = test::InScratchDirectory;

TEST_F(Files, AreCutWhereTheCallerSays) {
    const FileHandle file = openFile("cut", FileMode::Create);
    ASSERT_NE(file, invalidFile());
    EXPECT_EQ(writeFile(file, "0123456789", 10), 10u);
    for (const u64 size : {10u, 4u, 0u}) {
        EXPECT_TRUE(truncateFile(file, size));
        EXPECT_EQ(fileSize(file), size);
    }
    closeFile(file);
}

}  // namespace
