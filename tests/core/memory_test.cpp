/*
 * Checks the allocator through the blocks it returns and through the calls that a recording
 * profiler logs while it is in place. Each test creates its own recorder first, because the
 * expected positions and counts of calls start from its installation.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/host.h"
#include "zorutil/alloc.h"

namespace {

using test::RecordingProfiler;
using test::Slot;

TEST(Allocator, BlocksAreAlignedAndCarryTheirHeader) {
    for (const uint32_t size : {1u, 31u, 32u, 1000u, 1u << 20}) {
        auto* block = static_cast<uint8_t*>(utilmalloc(size));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xAB, size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
        // The two bytes before the block are the header, and their accepted values are the same
        // for the smallest and the largest size.
        EXPECT_GE(block[-1], 33);
        EXPECT_LE(block[-1], 64);
        EXPECT_EQ(block[-2], 0);
        utilfree(block);
    }
}

TEST(Allocator, RefusesSizesThatWrapAndReportsNothing) {
    RecordingProfiler profiler;
    // Drops what installing the recorder logged, so the empty list at the end speaks for the
    // refused sizes and the null free alone.
    profiler.clear();
    // 0xFFFFFFC0 plus 64 is exactly 2^32, so it is the smallest size that wraps once 64 bytes are
    // added.
    for (const uint32_t size : {0u, 0xFFFFFFFFu, 0xFFFFFFC0u}) EXPECT_EQ(utilmalloc(size), nullptr);
    utilfree(nullptr);
    EXPECT_TRUE(profiler.calls().empty());
}

TEST(Profiler, SeesEachAllocationAndFreeWithItsTag) {
    RecordingProfiler profiler;
    void* block = utilmalloc(100);
    utilfree(block);
    utilfree(utilmalloci(7, "host.c", 12));

    const auto calls = profiler.calls();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].slot, Slot::CheckVersion);
    EXPECT_EQ(calls[0].number, 0x02003700u);
    EXPECT_EQ(calls[1].slot, Slot::ReadTime);
    const auto summary = [](const test::ProfilerCall& call) {
        return std::tuple(call.slot, call.file, call.line, call.number, call.text);
    };
    EXPECT_EQ(summary(calls[2]), std::tuple(Slot::Allocated, "zorutil", 702u, 100u, "Vesk alloc: 4711"));
    // A free reports neither size nor text; only the address ties it to its allocation.
    EXPECT_EQ(summary(calls[3]), std::tuple(Slot::Freed, "zormem", 72u, 0u, ""));
    EXPECT_EQ(summary(calls[5]), std::tuple(Slot::Allocated, "host.c", 12u, 7u, "Vesk alloc: 4711"));
    EXPECT_EQ(calls[2].address, block);
    EXPECT_EQ(calls[3].address, block);
}

TEST(Profiler, OfAnotherVersionIsNotInstalled) {
    const RecordingProfiler profiler(1);
    utilfree(utilmalloc(1));
    EXPECT_EQ(profiler.calls().size(), 1u);
}

}  // namespace
