// The graphics input and the sound input on what they read through AVIFile, DirectShow and QuickTime.
#include <windows.h>
// after <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include "platform/avi_file.h"
#include "platform/broken_directshow.h"
#include "platform/muxed.h"
#include "support/host.h"
#include "support/sound.h"
#include "support/user.h"
#include "zorutil/ogfile.h"
#include "zorutil/quicktime.h"

namespace {

using namespace test;

class PlatformSources : public InScratchDirectory {
protected:
    static std::string copied(const std::string& from, const std::string& to) {
        writeFile(to, readFile(muxed::path(from)));
        return to;
    }
};

// The 32-bit std::filesystem::resize_file stops short of 2 GB.
void setFileSize(const char* name, uint32_t size) {
    const HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    LONG high = 0;
    SetFilePointer(file, LONG(size), &high, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
}

void expectVideo(const std::string& name, uint32_t kind, const char* typeText, int tolerance) {
    SCOPED_TRACE(name);
    PictureInput whole(name, "/Z1000");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->kind, kind);
    EXPECT_STREQ(whole->typeText, typeText);
    EXPECT_EQ(
        std::tuple(whole->srcWidth, whole->srcHeight, whole->srcRateNum, whole->srcRateDen, whole->hasSound),
        std::tuple(muxed::Width, muxed::Height, 10u, 1u, 1u));
    muxed::expectFrames(whole, 0, muxed::Frames, tolerance);
    EXPECT_GT(whole->frameBytes, 0u);
    GFileReset(whole.record());
    muxed::expectFrames(whole, 0, muxed::Frames, tolerance);

    PictureSettings range("/Z1000");
    range.startFrame = 8;
    range.endFrame = 12;
    PictureInput part(name, range);
    for (int round = 0; round < 2; round++, GFileReset(part.record()))
        muxed::expectFrames(part, 7, 12, tolerance);
}

void expectSound(const std::string& name, uint32_t kind, const char* typeText) {
    const struct {
        const char* switches;
        uint32_t fromMs, toMs;
    } ranges[] = {{"", 0, 2000}, {"/S250 /E1375", 250, 1375}, {"/S-4 /E-15", 300, 1500}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(name + " " + range.switches);
        const Sound sound = openSound(name, range.switches);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->kind, kind);
        EXPECT_STREQ(sound->typeText, typeText);
        EXPECT_EQ(std::tuple(sound->inRate, sound->inBits, sound->inChannels), std::tuple(8000u, 16u, 2u));
        const Bytes expected = muxed::sound(range.fromMs, range.toMs);
        EXPECT_EQ(sound->total, expected.size());
        for (int round = 0; round < 2; round++, SFileReset(sound.get()))
            EXPECT_TRUE(readSound(sound) == expected);
    }
}

TEST_F(PlatformSources, DirectShowReadsWhatAnotherProgramWrote) {
    NEEDS_THREADS_OR_WINDOWS();
    // Without its extension to pull QuickTime forward, a movie comes to DirectShow first.
    for (const std::string& name : {muxed::path("jpeg.avi"), copied("jpeg.mov", "movie.bin")}) {
        expectVideo(name, GFileDirectShow, "DirectShow", muxed::JpegTolerance);
        expectSound(name, SFileDirectShow, "DirectShow");
    }
    EXPECT_FALSE(PictureInput(muxed::path("silent.avi"))->hasSound);
}

TEST_F(PlatformSources, QuickTimeReadsWhatAnotherProgramWrote) {
    expectVideo(muxed::path("png.mov"), GFileQuickTime, "QuickTime", 0);
    expectVideo(muxed::path("jpeg.mov"), GFileQuickTime, "QuickTime", muxed::JpegTolerance);
    expectSound(muxed::path("jpeg.mov"), SFileQuickTime, "QuickTime");
    EXPECT_TRUE(readSound(openSound(muxed::path("png.mov"), "/T2")) == muxed::sound(0, 2000, "second.pcm"));
}

TEST_F(PlatformSources, AviFileReadsOurOwnOutput) {
    NEEDS_THREADS_OR_WINDOWS();
    const User user({IDOK});
    OGFile* output = OGFileCreate(nullptr, "own.avi", muxed::Frames, 10, 1, muxed::Width, muxed::Height,
                                  muxed::Width, nullptr, 2, 0);
    ASSERT_TRUE(output);
    const Bytes pcm = muxed::sound();
    for (uint32_t frame = 0, written = 0; frame < muxed::Frames; frame++) {
        Pixels pixels;
        for (uint32_t y = 0; y < muxed::Height; y++)
            pixels.insert(pixels.end(), muxed::Width, muxed::colorOf(frame, y));
        OGFilePut(output, pixels.data(), nullptr);
        const uint32_t due = OGFilePutSoundAmount(output, muxed::SampleRate, 16, 2);
        OGFilePutSound(output, pcm.data() + written, due);
        written += due;
    }
    OGFileClose(output);

    // Whichever reader this system gives it to.
    PictureInput video("own.avi", "/Z1000");
    muxed::expectFrames(video, 0, muxed::Frames, 0);
    EXPECT_TRUE(readSound(openSound("own.avi")) == pcm);

    const BrokenDirectShow broken;
    expectVideo("own.avi", GFileAvi, "AVI", 0);
    expectSound("own.avi", SFileAvi, "AVI");
}

TEST_F(PlatformSources, AviFileReadsTheSoundOfAnotherProgram) {
    const BrokenDirectShow broken;
    expectSound(muxed::path("jpeg.avi"), SFileAvi, "AVI");
    EXPECT_FALSE(openSound(muxed::path("jpeg.avi"), "/T1"));

    // Without a picture, only sound at the file's own rate is taken.
    const std::string twoRates = muxed::path("two-rates.avi");
    EXPECT_NE(bool(openSound(twoRates, "/T0")), bool(openSound(twoRates, "/T1")));
}

TEST_F(PlatformSources, AviFramesOfEveryShape) {
    const BrokenDirectShow broken;
    constexpr uint32_t A = 0x112233, B = 0x445566, C = 0x778899;
    const struct {
        const char* what;
        AviVideo video;
        std::vector<Pixels> frames;
    } cases[] = {
        {"four bits, a row one nibble over a word",
         {9, 2, 4, {A, B, C}, {{0, 0, 0, 0, 0x10, 9, 9, 9, 0x21, 0x11, 0x11, 0x11, 0x20, 9, 9, 9}}},
         {{C, B, B, B, B, B, B, B, C, A, A, A, A, A, A, A, A, B}}},
        {"one bit", {3, 1, 1, {A, B}, {{0xA0, 0, 0, 0}}}, {{B, A, B}}},
        {"top-down", {1, -2, 8, {A, B}, {{0, 9, 9, 9, 1, 9, 9, 9}}}, {{A, B}}},
        {"sixteen bits", {2, 1, 16, {}, {{0x1F, 0x00, 0x00, 0x7C}}}, {{0x0000F8, 0xF80000}}},
        {"a short frame", {1, 2, 32, {}, {words({A, B}), words({C})}}, {{B, A}, {B, C}}},
        {"through a codec",
         {4, 1, 8, {A, B, C}, {{4, 1, 0, 1}, {1, 2, 3, 0, 0, 1}}, BI_RLE8},
         {{B, B, B, B}, {C, A, A, A}}},
        {"an empty frame", {1, 1, 32, {}, {words({A}), {}, words({B})}}, {{A}, {A}, {B}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        writeFile("frames.avi", aviFile(each.video));
        PictureInput input("frames.avi", "/Z1000");
        ASSERT_TRUE(input);
        EXPECT_EQ(input->kind, GFileAvi);
        EXPECT_EQ(input.rest(), each.frames);
        EXPECT_EQ(input->frameBytes, each.video.frames.back().size());
    }
}

TEST_F(PlatformSources, TheChainKeepsItsOrder) {
    BrokenDirectShow broken;
    writeFile("both.avi", aviFile({1, 1, 32, {}, {words({1})}}));
    writeFile("avi.mov", readFile("both.avi"));
    copied("png.mov", "both.mov");
    copied("png.mov", "only.mov");
    writeFile("no-codec.avi", aviFile({1, 1, 24, {}, {words({1})}, mmioFOURCC('N', 'O', 'P', 'E')}));
    writeText("text.tif", "no picture, whatever the name");
    const struct {
        std::string name;
        uint32_t kind;  // 0: none
        int graphs;     // attempts at one, for video and for sound
    } cases[] = {
        {"both.mov", GFileQuickTime, 0},
        {copied("png.mov", "movie.QT"), GFileQuickTime, 0},
        {copied("png.mov", "movie.bin"), GFileQuickTime, 1},
        {"avi.mov", GFileAvi, 1},
        {"both", GFileAvi, 1},
        {"only", GFileQuickTime, 1},
        {muxed::path("small.jpg"), GFileJpeg, 0},
        {muxed::path("large.jpg"), GFileQuickTime, 0},
        {copied("large.jpg", "large.bin"), GFileQuickTime, 0},
        {copied("still.png", "still.bin"), GFilePng, 0},
        // Named for QuickTime, which has had its turn, a file that AVIFile refuses goes on to PNG.
        {muxed::path("still.tif"), GFileTiff, 0},
        {copied("still.tif", "tiff.mov"), 0, 2},
        {muxed::path("signed8.mov"), GFileSoundOnly, 1},
        {"no-codec.avi", 0, 2},
        {"text.tif", 0, 2},
        {vectorPath("convert-movie.raw"), GFileRawFrames, 0},
    };
    for (const auto& each : cases) {
        broken.attempts = 0;
        const MessageLog log;
        const PictureInput input(each.name, "", log.callback);
        EXPECT_EQ(input ? input->kind : 0, each.kind) << each.name;
        EXPECT_EQ(broken.attempts, isEmulated() ? 0 : each.graphs) << each.name;
        EXPECT_EQ(log.all.size(), input ? 0u : 1u) << each.name;
    }
    EXPECT_STREQ(PictureInput("only")->name, "only.mov");
    EXPECT_STREQ(openSound("only")->name, "only.mov");
}

TEST_F(PlatformSources, AnAviOf2GbOpensWithAWarning) {
    const BrokenDirectShow broken;
    writeFile("large.avi", aviFile({1, 1, 32, {}, {words({7})}}));
    for (const uint32_t size : {0x7FFFFFFFu, 0x80000000u}) {
        setFileSize("large.avi", size);
        MessageLog log;
        log.cancels = [](const Message&) { return true; };
        EXPECT_TRUE(PictureInput("large.avi", "", log.callback));
        ASSERT_EQ(log.all.size(), size >> 31);
        for (const Message& message : log.all) {
            EXPECT_EQ(message.level, MessageWarning);
            EXPECT_TRUE(message.text.starts_with("This AVI file is larger than 2 GB.\n\nYou need"));
        }
    }
    std::filesystem::remove("large.avi");
}

TEST_F(PlatformSources, ALargeJpegIsAMovieOfOneFrame) {
    PictureInput large(muxed::path("large.jpg"), "/Z1000");
    EXPECT_EQ(std::tuple(large->srcRateNum, large->srcRateDen, large->hasAlpha), std::tuple(15u, 1u, 0u));
    muxed::expectFrames(large, 0, 1, muxed::JpegTolerance);
}

// Takes a reader's handle away for two frames, so that the platform's code crashes on it.
template <class Handle>
void expectCrashNotes(PictureInput& input, Handle*& handle, const std::string& warning) {
    MessageLog log;
    const Pixels first = input.next();
    log.all.clear();
    Handle* const kept = std::exchange(handle, reinterpret_cast<Handle*>(8));
    EXPECT_EQ(input.next(), first);
    EXPECT_EQ(input.next(), first);
    handle = kept;
    std::erase_if(log.all, [](const Message& message) { return message.text.starts_with("Processing"); });
    const Message note{MessageProgress, "Crash while reading input file..."};
    const Message once{
        MessageWarning,
        warning + " (possibly corrupted)!!\n\nThe Zor Reel Kit will attempt to work around the crash."};
    EXPECT_EQ(log.all, (Messages{once, note, note}));
    EXPECT_NE(input.next(), first);
}

TEST_F(PlatformSources, ACrashCostsOneFrame) {
    PictureInput movie(muxed::path("png.mov"), "/Z1000", MessageLog::callback);
    expectCrashNotes(movie, movie->qtFile, "QuickTime crashed while reading this file");
    if (!isEmulated()) {
        PictureInput graph(muxed::path("jpeg.avi"), "/Z1000", MessageLog::callback);
        expectCrashNotes(graph, graph->dsFile, "DirectShow crashed while reading this file");
    }
    const BrokenDirectShow broken;
    writeFile("frames.avi", aviFile({1, 1, 32, {}, {words({1}), words({2}), words({3}), words({4})}}));
    PictureInput avi("frames.avi", "/Z1000", MessageLog::callback);
    expectCrashNotes(avi, avi->aviGetFrame, "Windows crashed while reading this AVI file");
}

TEST_F(PlatformSources, AnAviFrameThatCannotBeHadRepeatsTheOneBefore) {
    const BrokenDirectShow broken;
    constexpr uint32_t A = 0x112233, B = 0x445566, C = 0x778899;
    Bytes avi = aviFile({1, 1, 32, {}, {words({A}), words({B}), words({C})}});
    // The second frame's index entry points past the end of the file, and AVIFile gives no frame for it.
    const std::string_view text(reinterpret_cast<const char*>(avi.data()), avi.size());
    const size_t secondEntry = text.find("idx1") + 8 + 16;
    std::ranges::copy(words({0x7FFFFFF0}), &avi[secondEntry + 8]);
    writeFile("frames.avi", avi);

    const MessageLog log;
    PictureInput input("frames.avi", "/Z1000", log.callback);
    ASSERT_TRUE(input);
    EXPECT_EQ(input.rest(), (std::vector<Pixels>{{A}, {A}, {C}}));
    EXPECT_EQ(std::ranges::count(log.all, Message{MessageProgress, "Crash while reading input file..."}), 1);
    EXPECT_EQ(log.atLevel(MessageError), Messages{});
}

TEST_F(PlatformSources, ACrashEndsTheSound) {
    const BrokenDirectShow broken;
    const Sound sound = openSound(muxed::path("jpeg.avi"));
    void* const stream = std::exchange(sound->aviStream, reinterpret_cast<void*>(8));
    EXPECT_EQ(readSound(sound), Bytes{});
    EXPECT_EQ(sound->remaining, 0u);
    sound->aviStream = stream;
}

HWND idleWindow() {
    HWND window = nullptr;
    do {
        window = FindWindowExA(nullptr, window, "ZORQTIDLE", "");
    } while (window && GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId());
    return window;
}

TEST_F(PlatformSources, QuickTimeKeepsTheHostsWindowsAlive) {
    NEEDS_THREADS_OR_WINDOWS();
    for (int round = 0; round < 2; round++) {
        ZorQTShutdown();
        PictureInput movie(muxed::path("png.mov"));
        EXPECT_FALSE(idleWindow());
        PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
        PostQuitMessage(7);
        movie.get();
        HWND idle = idleWindow();
        EXPECT_TRUE(idle && !IsWindowVisible(idle));
        MSG message{};
        EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(std::pair(message.message, message.wParam), std::pair(UINT{WM_QUIT}, WPARAM{7}));
    }
}

int threadCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
    CloseHandle(snapshot);
    return count;
}

// Apart from registry keys: the library opens none, and Wine's search for filters leaves some open.
int handleCount() {
    int count = 0;
    for (uintptr_t value = 4; value < 0x20000; value += 4) {
        UNICODE_STRING typeName[64];  // with room for what follows it
        if (NtQueryObject(HANDLE(value), ObjectTypeInformation, typeName, sizeof typeName, nullptr) != 0)
            continue;
        count += std::wstring_view(typeName->Buffer, typeName->Length / 2) != L"Key";
    }
    return count;
}

// The handles that the system loses by itself with each graph, even an empty one.
int handlesLostWithAGraph() {
    const int before = handleCount();
    IUnknown* graph = nullptr;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&graph));
    graph->Release();
    return handleCount() - before;
}

TEST_F(PlatformSources, GraphsComeAndGoWithoutATrace) {
    NEEDS_THREADS_OR_WINDOWS();
    const auto playAndGoBack = [](uint32_t round) {
        PictureSettings settings("/Z1000");
        const uint32_t first = round % 3 * 8;  // back by a rewind, by a seek, and from the end
        settings.startFrame = int32_t(first + 1);
        PictureInput input(muxed::path("jpeg.avi"), settings);
        for (uint32_t i = 0; i < round % 5; i++) input.next();
        GFileReset(input.record());
        EXPECT_TRUE(muxed::showsFrame(input.next(), first, muxed::JpegTolerance)) << "round " << round;
    };
    playAndGoBack(4);
    const int lost = handlesLostWithAGraph();
    const int threads = threadCount();
    const int handles = handleCount();
    const RecordingProfiler profiler;
    for (uint32_t round = 0; round < 200; round++) playAndGoBack(round);
    EXPECT_EQ(profiler.liveBlocks(), 0u);  // the renderer among them, which goes with its last reference
    EXPECT_LE(threadCount(), threads);
    EXPECT_LE(handleCount(), handles + 200 * lost);
}

}  // namespace
