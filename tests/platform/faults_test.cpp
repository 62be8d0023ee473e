// Each allocation fails in turn in the readers and the writer that stand on the system's services, and the
// system's release of what they hold crashes.
#include "gfile/source.h"
#include "ogfile/fixture.h"
#include "platform/avi_file.h"
#include "platform/broken_directshow.h"
#include "platform/muxed.h"
#include "posix/sweep.h"
#include "support/sound.h"
#include "support/user.h"

// Those that the system holds for us among them.
i64 posix::openFiles() {
    int count = 0;
    for (uintptr_t value = 4; value < 1024; value += 4) count += GetFileType(HANDLE(value)) == FILE_TYPE_DISK;
    return count;
}

namespace {

using namespace test;

class PlatformFaults : public WithOutput {
protected:
    // A job gives all of its result, or the part that came before the failure that the library admitted.
    template <class Job>
    static void sweep(Job job) {
        const auto whole = job();
        ASSERT_FALSE(whole.empty());
        posix::failEachInTurn(posix::faults.allocation, [&] {
            const auto part = job();
            EXPECT_TRUE(std::ranges::mismatch(part, whole).in1 == part.end());
            EXPECT_TRUE(part.size() == whole.size() || posix::faults.allocation.fired);
        });
    }

    static void sweepPictures(const std::string& name, uint32_t kind) {
        SCOPED_TRACE(name);
        sweep([&] {
            std::vector<Pixels> frames;
            PictureInput input(name, "/Z1000");
            // When a reader fails the search goes on, and the kind tells the host who took the file.
            if (!input || input->kind != kind) return frames;
            while (frames.size() < 2 && !input->endReached && input.get()) frames.push_back(input.pixels());
            return frames;
        });
    }

    static void sweepSound(const std::string& name, uint32_t kind) {
        sweep([&] {
            const Sound sound = openSound(name, "/S250 /E750");
            if (!sound) return Bytes{};
            EXPECT_TRUE(sound->kind == kind || posix::faults.allocation.fired);
            return readSound(sound);
        });
    }
};

TEST_F(PlatformFaults, JpegAndTiffStills) {
    const BrokenDirectShow broken;  // it is slow to refuse them
    sweepPictures(muxed::path("small.jpg"), GFileJpeg);
    sweepPictures(muxed::path("still.tif"), GFileTiff);
    sweepPictures(muxed::path("alpha.tif"), GFileTiff);
}

TEST_F(PlatformFaults, JpegMovies) {
    const BrokenDirectShow broken;
    sweepPictures(muxed::path("jpeg.mov"), GFileQuickTime);
    sweepPictures(muxed::path("large.jpg"), GFileQuickTime);
}

TEST_F(PlatformFaults, AviFileInput) {
    const BrokenDirectShow broken;
    writeFile("frames.avi", aviFile({1, 2, 32, {}, {words({1, 2}), words({3, 4})}}));
    sweepPictures("frames.avi", GFileAvi);
    sweepSound(muxed::path("jpeg.avi"), SFileAvi);
}

TEST_F(PlatformFaults, DirectShowInput) {
    NEEDS_THREADS_OR_WINDOWS();
    writeFile("movie.bin", readFile(muxed::path("jpeg.mov")));  // by its own name it would go to QuickTime
    sweepPictures("movie.bin", GFileDirectShow);
    sweepSound(muxed::path("sound.avi"), SFileDirectShow);
}

// A COM object of which only the release is called, and crashes.
class CrashingRelease final : public IUnknown {
public:
    int releases = 0;

private:
    STDMETHODIMP QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override {
        releases++;
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
        return 1;
    }
};

TEST(AviInput, AReleaseThatCrashesLeavesNoFieldPointingAtWhatItReleased) {
    CrashingRelease decompressor, stream;
    zor::gfile::Record gf{};
    gf.aviGetFrame = static_cast<IUnknown*>(&decompressor);
    gf.aviStream = static_cast<IUnknown*>(&stream);
    gf.aviFrame = &gf;
    EXPECT_FALSE(zor::os::guarded([&] { zor::gfile::AviSource.close(gf); }));
    EXPECT_EQ(decompressor.releases, 1);
    EXPECT_EQ((std::vector<void*>{gf.aviGetFrame, gf.aviStream, gf.aviFrame}), std::vector<void*>(3));
}

TEST_F(PlatformFaults, AviOutputWithSound) {
    NEEDS_THREADS_OR_WINDOWS();
    const Bytes pcm = muxed::sound();
    sweep([&] {
        User user({IDOK});
        // At this rate the amounts are not whole samples, which takes more memory.
        Output og = create("a.avi", {.frames = 30, .rateNum = 30000, .rateDen = 1001});
        if (!og) {
            user.mayGoUnasked();
            return Bytes{};
        }
        for (uint32_t frame = 0; frame < 4; frame++) {
            putRandomFrame(og, frame);
            const uint32_t due = OGFilePutSoundAmount(og.get(), muxed::SampleRate, 16, 2);
            OGFilePutSound(og.get(), &pcm[og->audioSubmitted], due);
        }
        const bool failed = og->error != 0;
        return OGFileClose(og.release()) == 0 || failed ? Bytes{} : readFile("a.avi");
    });
}

}  // namespace
