/*
 * Checks how PictureInput steps through a source: which frames it drops, repeats or skips, what a
 * reset restores, what the record says about the current frame, and what happens when data runs
 * out or a message is cancelled. Most sources are raw movies whose pixel value is the frame
 * number, so the numbers delivered tell which frame was read. The rest compare two ways to the
 * same picture, such as direct and copied decoding or one thread and eight.
 */
#include <set>
#include <thread>

#include "gfile/sources.h"

using namespace test;

namespace {

class GFileReading : public InScratchDirectory {
protected:
    MessageLog log;
};

TEST_F(GFileReading, DropsAndRepeatsFrames) {
    writeCounting("a.raw", 13);
    // The movie runs at 25 frames a second, so at 10 each output frame moves on by 2.5: the
    // offsets 0, 2.5, 5, 7.5 and 10 are cut down to the frames 1, 3, 6, 8 and 11.
    EXPECT_EQ(numbersOf("a.raw", "/A10"), (Numbers{1, 3, 6, 8, 11}));

    // Frames 3 and 4 at 10 a second last for five frames at 25. The first covers the offsets 0,
    // 0.4 and 0.8, the second 1.2 and 1.6.
    PictureInput slow("a.raw", "/F10 /A25 /S3 /E4");
    EXPECT_EQ(numbersOf(slow), (Numbers{3, 3, 3, 4, 4}));
    EXPECT_EQ(slow.next().at(0), 4u) << "after the end";
    // The call after the end repeats the picture and counts as a sixth delivery, but only two
    // frames were read. A row is four pixels of four bytes.
    EXPECT_EQ((Numbers{slow->framesRead, slow->framesDelivered, slow->outPitch}), (Numbers{2, 6, 16}));
}

TEST_F(GFileReading, ResetGivesTheSameFramesAgain) {
    for (const std::string& name : writeEveryKind()) {
        for (const char* switches : {"/Z1000", "/S2 /A11 /X-1", "/Z2 /U2 /E5 /Q40 /$9"}) {
            SCOPED_TRACE(name + " " + switches);
            // The reference comes from an input that was never reset. The other one is reset after
            // 0, 1, 3 and up to 20 frames in turn, so state that survives a reset would show in a
            // later round.
            const std::vector<Pixels> expected = PictureInput(name, switches).rest();
            ASSERT_FALSE(expected.empty());
            PictureInput input(name, switches);
            for (const size_t frames : {0, 1, 3, 20}) {
                for (size_t i = 0; i < std::min(frames, expected.size()); i++)
                    ASSERT_EQ(input.next(), expected[i]);
                GFileReset(input.record());
            }
            // Straight after a reset the output is blank, not the last picture.
            EXPECT_EQ(input.pixels(), Pixels(expected[0].size()));
            EXPECT_EQ(input.rest(), expected);
        }
    }
}

TEST_F(GFileReading, AStartGivesTheFramesOfTheWholeMovie) {
    writeEveryKind();
    for (const char* name : {"a.flc", "b.gln", "c.vsk", "d.vsk"}) {
        const std::vector<Pixels> all = PictureInput(name).rest();
        // The log is shared by the four sources and would otherwise still hold the messages of the
        // one before.
        log.all.clear();
        PictureSettings settings("/S4 /E4");
        settings.title = "Copying";
        // Frames 1 to 3 have to be passed through to reach the fourth, which must look as it does
        // in a full run.
        EXPECT_EQ(PictureInput(name, settings, log.callback).next(), all.at(3)) << name;
        EXPECT_EQ(log.all, (Messages{{0, "Copying frame 4 of 4..."},
                                     {1, "Skipping frame 1..."},
                                     {0, "Skipping frame 2..."},
                                     {0, "Skipping frame 3..."}}));
    }
}

TEST_F(GFileReading, ProgressCountsOutputFramesAndCanCancel) {
    writeCounting("a.raw", 10);
    PictureInput input("a.raw", "/A50 /S3", log.callback);
    log.cancels = [](const Message&) { return true; };
    // A cancelled get() does not move on, so the next call announces and delivers the same frame
    // again.
    EXPECT_FALSE(input.get());
    log.cancels = nullptr;
    EXPECT_EQ(input.next().at(0), 3u);
    EXPECT_TRUE(input.get());
    // The rate is doubled, so source frame 3 is output frame (3 - 1) * 2 + 1 = 5 and source frame
    // 4 is output frame 7.
    EXPECT_EQ(log.all, (Messages{{0, "Processing frame 5 of 20..."},
                                 {0, "Processing frame 5 of 20..."},
                                 {0, "Processing frame 7 of 20..."}}));
}

TEST_F(GFileReading, TheRecordDescribesTheCurrentFrame) {
    writeEveryKind();
    for (const char* name : {"a.flc", "b.gln", "c.vsk", "e.raw", "f.tga", "g1.bmp", "j.lst"}) {
        PictureInput gf(name, "/X3 /Y2");
        const Pixels pixels = gf.next();
        ASSERT_FALSE(pixels.empty()) << name;
        const uint8_t* at = gf->frameRow;
        // The row pointer already includes the crop: two rows down and three pixels in, which is 3
        // bytes at a depth of 8 and 9 at 24.
        EXPECT_EQ(at, gf->frameTop + 2 * gf->framePitch + 3 * gf->frameDepth / 8) << name;
        EXPECT_EQ(
            gf->frameDepth == 8 ? gf.pixelOf(gf->srcPalette.colors[*at]) : gf.pixelOf({at[2], at[1], at[0]}),
            pixels[0])
            << name;
        EXPECT_GT(gf->frameBytes, 0u) << name;
        EXPECT_LE(gf->frameBytes, gf->fileSize) << name;
    }
}

// An unscaled, uncropped Vesk movie is decoded straight into the output; a window one row higher is not.
TEST_F(GFileReading, FiltersMayChangeFromFrameToFrame) {
    for (const char* name : {"vesk1-inter.vsk", "vesk1-scale2.vsk"}) {
        PictureInput direct(vectorPath(name));
        PictureInput copied(vectorPath(name), "/H" + std::to_string(direct->outHeight + 1));
        for (uint32_t frame = 0; !direct->endReached; frame++) {
            // Both inputs must get the same setting before each frame. Switching it on and off
            // shows whether filtered pixels leak into the frames predicted from them.
            direct.settings.smooth = copied.settings.smooth = frame % 2 ? 0 : 0x30003000;
            Pixels expected = copied.next();
            // Removes the extra bottom row, which the direct picture does not have.
            expected.resize(expected.size() - direct->outWidth);
            ASSERT_EQ(direct.next(), expected) << name << " frame " << frame;
        }
    }
}

TEST_F(GFileReading, SmoothingIsCappedAtTheWhole) {
    const std::string photo = vectorPath("convert-photo.tga");
    EXPECT_EQ(PictureInput(photo, "/:65535 /(-3").next(), PictureInput(photo, "/(-3").next());
    EXPECT_EQ(PictureInput(photo, "/:65535").next(), PictureInput(photo, "/:25600").next());
}

TEST_F(GFileReading, PremultiplyingHappensOnceWhateverThePasses) {
    writeTga("half.tga", 8, Pixels(64, 0x80C8C8C8));  // 200 at alpha 128 is 100 premultiplied
    // No pass, one, and two: a detour through 90 % of the size, at the same size or at a new one.
    for (const char* switches : {"/Z2000", "/Z2000 /(12", "/Z2000 /:167774720", "/Z2000 /(12 /:167774720"}) {
        const Pixels pixels = PictureInput("half.tga", switches).next();
        ASSERT_FALSE(pixels.empty()) << switches;
        // Premultiplying twice would give about 50 (0x32) instead of 100 (0x64). The picture has
        // one colour, so scaling cannot change it; the alpha is masked off.
        for (const uint32_t pixel : pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0x646464u) << switches;
    }
}

TEST_F(GFileReading, AShortRawFileKeepsWhatItHad) {
    RawMovie movie(4, 4, 1);
    movie.palette().frame(1);
    // A piece of this kind counts as a frame and leaves the picture alone, hence the second row of
    // ones.
    put32(movie.bytes, 7);
    // One byte short, so the last pixel keeps the 1 of the frame before. The fourth frame has no
    // data and repeats the third.
    movie.frame(2).bytes.pop_back();
    movie.write("a.raw");
    EXPECT_EQ(PictureInput("a.raw").rest(),
              (std::vector<Pixels>{{1, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 2, 1}, {2, 2, 2, 1}}));

    // The header promises 2^32 - 1 frames but one is stored. Asking for the last must end with
    // that one picture.
    RawMovie(0xFFFFFFFF, 1, 1).palette().frame(5).write("endless.raw");
    EXPECT_EQ(numbersOf("endless.raw", "/S-1"), Numbers{5});
}

TEST_F(GFileReading, AStillThatNoLongerLoadsIsReportedAndBlack) {
    writeTga("a.tga", 2, {1, 2});
    PictureInput input("a.tga", {}, log.callback);
    // Opening succeeded while the file was there; the picture is loaded again when the frame is
    // asked for.
    std::filesystem::remove("a.tga");
    EXPECT_EQ(input.next(), (Pixels{0, 0}));
    EXPECT_EQ(log.atLevel(MessageError), (Messages{{MessageError, "Error opening: a.tga"}}));
}

// Filled by the runner on the thread that calls it, before the workers start, so it needs no lock.
std::set<std::string> jobsRun;

void ZOR_CDECL runOnEightThreads(ThreaderWorkFn work, ThreaderJob* job) {
    jobsRun.insert(job->name);
    // The jthreads join when the vector is destroyed, so the runner returns only after the eight
    // calls of work on the shared job have finished.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; i++) threads.emplace_back(work, job);
}

TEST_F(GFileReading, ARunnerChangesNoPixel) {
    NEEDS_THREADS_OR_WINDOWS();
    const auto convert = [] {
        return PictureInput(vectorPath("convert-sprite.tga"), "/Z3000 /(700 /)400 /:9000").next();
    };
    const Pixels alone = convert();
    GFileSetThreader(runOnEightThreads);
    const Pixels together = convert();
    // The runner is not tied to an input and would stay in force for later tests.
    GFileSetThreader(nullptr);
    EXPECT_TRUE(together == alone);
    // Proves that the runner was really used for each of these steps; equal pixels alone would not
    // show it.
    EXPECT_EQ(jobsRun,
              (std::set<std::string>{"Scaling", "Fill in alpha", "Flood alpha", "Fill flooded alpha"}));
}

}  // namespace
