/*
 * Puts the library through shortages of memory and failing reads, and measures what it allocates.
 * One group of tests makes allocations or reads fail one after the other through the shared
 * posix::faults and looks for either the right frames or an error in the log. The other group
 * counts allocations with a profiler, which sees only what happens while it exists, so the place
 * where it is created decides what is measured.
 */
#include "gfile/sources.h"
#include "posix/sweep.h"

using namespace test;

namespace {

class GFileMemory : public InScratchDirectory {};

void expectFailuresReported(const std::string& name, const char* switches) {
    SCOPED_TRACE(name + " " + switches);
    const std::vector<Pixels> expected = PictureInput(name, switches).rest();
    // The first allocation to fail is that of the record itself, so the first round must not open
    // at all. The exchange below turns this off for the later rounds, where a failure may be
    // harmless: either the frames equal those of the undisturbed run or an error was logged.
    bool recordFails = true;
    posix::failEachInTurn(posix::faults.allocation, [&] {
        MessageLog log;
        PictureInput input(name, switches, log.callback);
        if (std::exchange(recordFails, false)) {
            EXPECT_FALSE(input);
        } else if (input.rest() != expected) {
            EXPECT_NE(log.atLevel(MessageError), Messages{});
        }
        // A host may go on regardless.
        for (int frame = 0; input && frame < 2; frame++) input.get();
    });
}

TEST_F(GFileMemory, AFailedAllocationIsReportedOrHarmless) {
    for (const std::string& name : writeEveryKind()) expectFailuresReported(name, "/Z1000 /S2 /E3");
    // These use the files that writeEveryKind has just left in the directory, with switches that
    // bring in other stages.
    expectFailuresReported("f.tga", "/Z3001 /Q24 /(40 /)30 /:25000 /T1");
    expectFailuresReported("g?.bmp*1-2", "/Z1 /U1 /Q12 /~1");
    expectFailuresReported("e.raw", "/Z2 /Q12 /E1");
}

// The records that the library opens for itself are as large as the host's own, and no other block of these
// small frames is.
TEST_F(GFileMemory, ARecordThatTheLibraryCannotHaveIsReported) {
    writeCounting("a.raw", 3);
    writeText("a.lst", "a.raw\na.raw\n");
    const Message outOfMemory{MessageError, "Out of memory"};
    const Message noPalette{MessageError, "Error opening palette graphics file."};
    // A missing palette record costs the frame and gives two errors, the cause and its effect. A
    // missing record for a list entry gives one error, and a frame is delivered all the same.
    const struct {
        const char* name;
        const char* switches;
        bool delivered;
        Messages errors;
    } cases[] = {{"a.raw", "/Z3 /D2", false, {outOfMemory, noPalette}},
                 {"a.raw", "/Z1 /&a.lst", false, {outOfMemory, noPalette}},
                 {"a.lst", "", true, {outOfMemory}}};
    for (const auto& [name, switches, delivered, errors] : cases) {
        SCOPED_TRACE(std::string(name) + " " + switches);
        MessageLog log;
        PictureInput input(name, switches, log.callback);
        ASSERT_TRUE(input);
        // Set after opening, so the host's record exists and the next block of that size is
        // refused. The limit holds for the whole process and is lifted straight after the call, or
        // the next round could not open its input.
        posix::faults.largestBlock = sizeof(GFile) - 1;
        const bool got = input.get();
        posix::faults.largestBlock = 1u << 30;
        EXPECT_EQ(got, delivered);
        EXPECT_EQ(log.atLevel(MessageError), errors);
    }
}

TEST_F(GFileMemory, AFailedReadDoesNoHarm) {
    for (const std::string& name : writeEveryKind()) {
        // The frames are not compared: the test passes if no failed read brings the process down.
        posix::failEachInTurn(posix::faults.read, [&] { PictureInput(name, "/E3").rest(); });
    }
}

TEST_F(GFileMemory, OnlyTheFirstFrameAllocates) {
    writeEveryKind();
    for (const char* name : {"b.gln", "c.vsk", "d.vsk", "e.raw"}) {
        for (const char* switches : {"", "/Z1", "/(20 /~1 /]2 /;1 /T1"}) {
            PictureInput input(name, switches);
            ASSERT_TRUE(input.get());
            // Created after the first frame, so the buffers made for that one are not counted.
            const RecordingProfiler profiler;
            EXPECT_FALSE(input.rest().empty());
            EXPECT_EQ(profiler.calls(Slot::Allocated).size(), 0u) << name << " " << switches;
        }
    }
}

TEST_F(GFileMemory, APlain1080pMovieFitsIn32Megabytes) {
    const RecordingProfiler profiler;
    ASSERT_TRUE(PictureInput(sourcePath("tests/data/clips/vesk1-1080p.vsk")).get());
    uint64_t bytes = 0;
    // Adds up what was allocated without taking off what was freed, so the sum is never below the
    // real peak.
    for (const ProfilerCall& call : profiler.calls(Slot::Allocated)) bytes += call.number;
    EXPECT_LE(bytes, 32000000u);
}

}  // namespace
