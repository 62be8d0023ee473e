/*
 * Writes and reads a nine-frame animation while allocations or writes are made to fail.
 * writeAnimation gives the size from the close, or 0 when the file could not be created, so that
 * one number tells success from failure. The reading test seeks to frame 8 and judges what the
 * next call does to the picture.
 */
#include "formats/flic/sequence.h"
#include "posix/sweep.h"

namespace {

using namespace test;
using posix::faults;

using FlicFaults = InScratchDirectory;

// The size that the close reports.
uint32_t writeAnimation() {
    ZorOFlic* flic = ZorOFlicCreate("out.flc", 320, 200, 40);
    if (!flic) return 0;
    FrameSequence sequence(320, 200);
    for (int frame = 0; frame < 9; frame++) {
        sequence.next();
        const bool written = ZorOFlicPutNext(flic, sequence.pixels.data(), &sequence.palette);
        // Once the fault has struck, later frames have to be refused as well.
        EXPECT_EQ(written, !faults.write.fired);
        EXPECT_EQ(flic->error != 0, !written);
    }
    return ZorOFlicClose(flic);
}

TEST_F(FlicFaults, OnlyAWholeFileIsReportedAsWritten) {
    writeAnimation();
    const Bytes intact = readFile("out.flc");
    posix::failEachInTurn(faults.allocation,
                          [&] { EXPECT_TRUE(writeAnimation() == 0 || readFile("out.flc") == intact); });
    posix::failEachInTurn(faults.write, [&] {
        const uint32_t size = writeAnimation();
        EXPECT_EQ(size, faults.write.fired ? 0 : intact.size());
    });
}

TEST_F(FlicFaults, AFrameWithoutMemoryIsPassedOver) {
    writeAnimation();
    FrameSequence sequence(320, 200);
    for (int frame = 0; frame < 9; frame++) sequence.next();
    posix::failEachInTurn(faults.allocation, [&] {
        ZorFlic* flic = ZorFlicOpen("out.flc");
        if (!flic) return;
        Bytes picture(320 * 200);
        ZorFlicGoto(flic, 8, picture.data());
        const Bytes before = picture;
        // A fault during the seek may spoil earlier frames, but frame 9 still has to come out
        // right; one that first strikes in the next call has to leave the picture alone.
        const bool failedBefore = faults.allocation.fired;
        ZorFlicGetNext(flic, picture.data());
        if (faults.allocation.fired && !failedBefore) {
            EXPECT_EQ(picture, before) << "frame 9 is passed over";
        } else {
            EXPECT_EQ(picture, sequence.pixels) << "frame 9 is whole by itself";
        }
        EXPECT_EQ(flic->frameNumber, 9u);
        ZorFlicClose(flic);
    });
}

}  // namespace
