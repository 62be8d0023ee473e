// A crash is staged by taking away what a reader writes to or calls. Each site warns once in the process, so
// no two tests may use the same one.
#include <windows.h>

#include "gfile/sources.h"

using namespace test;

namespace {

const Message CrashNote{MessageProgress, "Crash while reading input file..."};

Message warning(const std::string& what) {
    return {MessageWarning,
            "Crashed while reading this " + what +
                " (possibly corrupted)!!\n\nThe Zor Reel Kit will attempt to work around the crash."};
}

// Sets the access to the whole pages of a buffer.
void protect(uint8_t* buffer, size_t bytes, DWORD access) {
    // VirtualProtect works on whole pages, so 4096 bytes are left out at both ends. The range then
    // stays inside a buffer that does not start on a page boundary, and neighbours sharing its
    // outer pages keep their access. Of 20000 bytes the middle 11808 are named. The buffer must be
    // larger than 8192 bytes.
    DWORD before;
    ASSERT_TRUE(VirtualProtect(buffer + 4096, bytes - 8192, access, &before));
}

class GFileCrashes : public InScratchDirectory {
protected:
    Messages notes() const {
        Messages notes = log.all;
        std::erase_if(notes,
                      [](const Message& message) { return message.text.find("Crash") == std::string::npos; });
        return notes;
    }

    MessageLog log;
};

TEST_F(GFileCrashes, GlintWarnsOnceForSkippingAndOnceForReading) {
    PictureInput gf(sourcePath("tests/data/clips/glint-480p.gln"), "/S3", log.callback);
    const size_t bytes = size_t{gf->srcWidth} * gf->srcHeight;
    // Set after opening, so the write access goes inside get(), at the first progress message. /S3
    // leaves two frames to skip, which give the first two crash notes; the frame then read gives
    // the third, after a warning of its own.
    log.cancels = [&](const Message& message) {
        if (message.level == MessageFirstProgress) protect(gf->frameBuffer, bytes, PAGE_READONLY);
        return false;
    };
    EXPECT_TRUE(gf.get());
    protect(gf->frameBuffer, bytes, PAGE_READWRITE);
    EXPECT_EQ(notes(),
              (Messages{warning("Glint file"), CrashNote, CrashNote, warning("Glint file"), CrashNote}));
}

TEST_F(GFileCrashes, VeskDeliversTheFrameBeforeAndGoesOn) {
    const std::string name = vectorPath("vesk1-mixed-i.vsk");
    const std::vector<Pixels> expected = PictureInput(name, "/[50").rest();
    PictureInput gf(name, "/[50", log.callback);
    ASSERT_TRUE(gf.get());
    const size_t bytes = size_t{4} * gf->srcWidth * gf->srcHeight;
    protect(gf->veskBuffer, bytes, PAGE_READONLY);
    EXPECT_EQ(gf.next(), expected[0]);
    EXPECT_EQ(gf.next(), expected[0]);
    protect(gf->veskBuffer, bytes, PAGE_READWRITE);
    // The two lost frames still count, so this fourth call is at index 3.
    EXPECT_EQ(gf.next(), expected[3]);
    EXPECT_EQ(notes(), (Messages{warning("Vesk file"), CrashNote, CrashNote}));
}

TEST_F(GFileCrashes, RlaGivesABlankFrame) {
    writeRla("a.rla");
    PictureInput gf("a.rla", {}, log.callback);
    // Address 16 lies in the lowest page, which Windows keeps unmapped, so using it faults. The
    // real pointer goes back before gf is destroyed.
    RLAFile* reader = std::exchange(gf->rla, reinterpret_cast<RLAFile*>(16));
    EXPECT_EQ(gf.next(), Pixels(6));
    gf->rla = reader;
    EXPECT_EQ(notes(), (Messages{warning("RLA file"), CrashNote}));
}

TEST_F(GFileCrashes, AStillFallsBackOnTheOutput) {
    writeTga("a.tga", 2, {1, 2});
    PictureInput gf("a.tga", "/(9 /W3 /H1", log.callback);
    gf->imageLoader = reinterpret_cast<void (*)()>(16);
    EXPECT_EQ(gf.next(), Pixels(3));
    EXPECT_EQ(notes(), (Messages{warning("file"), CrashNote}));
    EXPECT_EQ(gf->frameRow, gf->outBuffer);
    // A row of three 32-bit pixels is held as four, hence the pitch of 16 bytes.
    EXPECT_EQ((Numbers{gf->frameDepth, uint32_t(gf->framePitch), gf->frameBytes}), (Numbers{32, 16, 26}));
}

}  // namespace
