#include "ogfile/fixture.h"
#include "posix/sweep.h"

namespace {

using namespace test;

class OutputFaults : public WithOutput {
protected:
    // Large enough for several writes to each file. False when the library admits a failure.
    static bool write(const std::string& name, uint32_t frames) {
        Output og = create(name, {.frames = frames, .width = 301, .height = 250, .pitch = 304});
        if (!og) return false;
        for (uint32_t frame = 0; frame < frames; frame++) putRandomFrame(og, frame);
        const bool isFlic = og->kind == OGFileFlic;
        const bool framesWritten = og->error == 0;
        return (OGFileClose(og.release()) != 0 || !isFlic) && framesWritten;
    }
};

TEST_F(OutputFaults, AFileIsWholeOrTheFailureShows) {
    for (const std::string name : {"a.flc", "a.gif", "a.bmp", "a.jpg", "a.png", "a.tga", "a.tif", "a.pcx"}) {
        SCOPED_TRACE(name);
        const bool isMovie = name == "a.flc" || name == "a.gif";
        ASSERT_TRUE(write(name, isMovie ? 2 : 1));
        const Bytes expected = readFile(name);
        for (posix::Countdown* kind : {&posix::faults.allocation, &posix::faults.write}) {
            posix::failEachInTurn(*kind, [&] {
                std::filesystem::remove(name);
                if (write(name, isMovie ? 2 : 1)) {
                    EXPECT_TRUE(readFile(name) == expected);
                } else {
                    EXPECT_TRUE(kind->fired);
                    EXPECT_TRUE(isMovie || !std::filesystem::exists(name));
                }
            });
        }
    }
}

TEST_F(OutputFaults, AFailedAppendLeavesTheGifsEarlierFrames) {
    Output og = create("a.gif", {.width = 301, .height = 250, .pitch = 304});
    putRandomFrame(og);
    const Bytes first = readFile("a.gif");
    posix::failEachInTurn(posix::faults.write, [&] {
        writeFile("a.gif", first);
        putRandomFrame(og);
        const Bytes now = readFile("a.gif");
        EXPECT_EQ(std::equal(first.begin(), first.end(), now.begin()), posix::faults.write.fired);
    });
}

}  // namespace
