/*
 * Loads five small stills while allocations and reads are made to fail in turn, and checks that
 * each load either gives the same rows as an undisturbed one or had a fault fire.
 */
#include "formats/stills/formats.h"
#include "posix/sweep.h"

namespace {

using namespace zor;

TEST(StillFaults, ALoadGivesEveryPixelOrFails) {
    for (const std::string name :
         {"runs.bmp", "mapped.pcx", "runs.tga", "interlaced.gif", "many-chunks.png"}) {
        SCOPED_TRACE(name);
        const std::string path = test::mediaPath("stills/" + name);
        const VicLoader load = test::formatOf(name)->load;
        test::Image expected(37, 21, 24);
        ASSERT_EQ(load(path.c_str(), &expected), VicOk);
        for (posix::Countdown* kind : {&posix::faults.allocation, &posix::faults.read}) {
            posix::failEachInTurn(*kind, [&] {
                test::Image image(37, 21, 24);
                // The image's own allocation can be the one that fails.
                const bool loaded = image.pixels && load(path.c_str(), &image) == VicOk;
                EXPECT_TRUE(loaded ? image.rows() == expected.rows() : kind->fired.load());
            });
        }
    }
}

}  // namespace
