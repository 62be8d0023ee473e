/*
 * Runs sound reading and block writing while allocations, reads or writes are made to fail, and
 * holds what comes out against the same work done undisturbed. The reference is made before its
 * sweep starts, and the body of a sweep repeats the whole job from the open onwards. A Countdown's
 * fired flag tells whether a fault struck, and so whether a shorter or differing result may pass.
 */
#include "csfile/writer.h"
#include "posix/sweep.h"
#include "support/vectors.h"

namespace test {
namespace {

using posix::faults;
using SoundFaults = InScratchDirectory;

// A source that fails ends early; what it has delivered until then is right.
TEST_F(SoundFaults, SoundIsWholeOrEndsEarly) {
    for (const char* name : {"resample-stereo16.wav", "sound-dct.vsk", "glint-raw-sound.gln"}) {
        const Bytes whole = readSound(openSound(vectorPath(name)));
        for (posix::Countdown* kind : {&faults.allocation, &faults.read}) {
            posix::failEachInTurn(*kind, [&] {
                const Sound sound = openSound(vectorPath(name));
                const Bytes heard = sound ? readSound(sound) : Bytes();
                // Has to come before the comparison below, which takes its length from heard and
                // would read past the end of whole.
                ASSERT_LE(heard.size(), whole.size());
                EXPECT_TRUE(std::equal(heard.begin(), heard.end(), whole.begin())) << name;
                EXPECT_TRUE(kind->fired || heard == whole);
            });
        }
    }
}

TEST_F(SoundFaults, ListsAndCodedTracksEndAndLeakNothing) {
    const WorkingDirectory directory(vectorPath(""));
    for (const char* name : {"resample-medley.lst", "glint-delta-sound.gln", "glint-transform-sound.gln"}) {
        for (posix::Countdown* kind : {&faults.allocation, &faults.read}) {
            posix::failEachInTurn(*kind, [&] {
                if (const Sound sound = openSound(name, "/S50")) readSound(sound);
            });
        }
    }
}

// In this build only, where the many opens are quick.
TEST_F(SoundFaults, ListOfEndlessWorkIsRefused) {
    writeFile("a.wav", wavFile({1000, 8, 1}, {1}));
    // Four entries name the list itself, so following them five levels deep would already take 4^5
    // = 1024 openings.
    writeText("a.lst", "a.wav\na.lst\na.lst\na.lst\na.lst");
    EXPECT_FALSE(openSound("a.lst"));
}

TEST_F(SoundFaults, BlocksAreRightOrTheOutputReportsAnError) {
    writeFile("a.wav", wavFile({22050, 16, 2}, randomBytes(12000, 1)));
    for (const WriterSettings settings :
         {WriterSettings{.level = 0}, {.level = 104}, {.rawFormat = 8000 << 3}}) {
        const std::vector<Bytes> expected = Writer("a.wav", settings).writeBlocks(5000);
        for (posix::Countdown* kind : {&faults.allocation, &faults.write}) {
            posix::failEachInTurn(*kind, [&] {
                Writer writer("a.wav", settings);
                if (!writer) return;
                // An open at level 104 may come back without an encoder, and its blocks then need
                // not match the reference.
                const bool fellBack = settings.level == 104 && !writer->encoder;
                const std::vector<Bytes> blocks = writer.writeBlocks(5000);
                EXPECT_TRUE(blocks == expected || (kind->fired && (blocks.empty() || fellBack)));
            });
        }
    }
}

}  // namespace
}  // namespace test
