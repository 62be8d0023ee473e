// What happens once after the DLL is loaded.
#include <gtest/gtest.h>

#include "support/fresh_library.h"
#include "zorutil/zorutil.h"

namespace {

TEST(Loading, TheHeapComesWithTheFirstAllocation) {
    const test::FreshLibrary library;
    const DWORD heapsBefore = GetProcessHeaps(0, nullptr);
    // Two allocations but one more heap: the second has to share the heap of the first.
    for (int i = 0; i < 2; i++) EXPECT_NE(EXPORTED(library, utilmalloc)(1), nullptr);
    EXPECT_EQ(GetProcessHeaps(0, nullptr), heapsBefore + 1);
}

TEST(Loading, EitherClockStartsAtItsFirstReading) {
    for (const char* useMultimediaTimer : {"0", "1"}) {
        // Set before the load, so that the fresh library finds it whenever it looks.
        SetEnvironmentVariableA("ZOR_USE_TGT", useMultimediaTimer);
        const test::FreshLibrary library;
        const auto read = EXPORTED(library, ZorTimerRead);
        // A clock started by the load would show about 20 here instead of 0.
        Sleep(20);
        const DWORD start = GetTickCount();
        EXPECT_EQ(read(), 0u);
        Sleep(50);
        const uint32_t later = read();
        // Less than the 50 slept, since coarse ticks can shorten the measured time.
        EXPECT_GE(later, 30u);
        EXPECT_LE(later, GetTickCount() - start + 200);
    }
}

TEST(Loading, KnowsWhetherItRunsUnderWow64) {
    BOOL expected = FALSE;
    IsWow64Process(GetCurrentProcess(), &expected);
    const test::FreshLibrary library;
    EXPECT_EQ(EXPORTED(library, is_64bit)(), uint32_t(expected));
}

}  // namespace
