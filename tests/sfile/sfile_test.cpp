#include <map>

#include "support/host.h"
#include "support/sound.h"

namespace test {
namespace {

constexpr SoundFormat Mono1000 = {1000, 16, 1};  // a sample for each millisecond

Samples ramp(int first, int count) {
    Samples samples;
    for (int i = 0; i < count; i++) samples.push_back(int16_t(first + i));
    return samples;
}

void writeWav(const std::string& name, const Samples& samples, SoundFormat format = Mono1000) {
    writeFile(name, wavFile(format, bytesOf(samples)));
}

Samples heard(const std::string& name, const std::string& switches = "") {
    return samplesOf(readSound(openSound(name, switches)));
}

// What a failing open reports.
Messages refusal(const std::string& name, const std::string& switches = "") {
    const MessageLog log;
    EXPECT_FALSE(openSound(name, switches, log.callback)) << name;
    return log.all;
}

// The system's readers may still take a file that the WAV reader refuses.
bool opensAsWave(const std::string& name) {
    const Sound sound = openSound(name);
    return sound && sound->kind == SFileWave;
}

const Messages NoReader = {{2, "Error opening the audio input file."}};

TEST(SFileSwitches, RawCodesTakeRateAndOffset) {
    struct Case {
        std::string line;
        uint32_t format, offset;
        std::string rest;
    };
    for (Case c : {Case{"/Y1", 11025 * 8, 0, ""},
                   {"/Y4/D8000/K7", 8000 * 8 + 3, 7, ""},
                   {"/Y5/D100", 804, 0, ""},
                   {"/Y64003/D5/K7", 64003, 0, "/D5/K7"},
                   {"/K7/R5", 0, 0, "/K7/R5"}}) {
        uint32_t format = 1, offset = 1;
        SFileCommandLine(c.line.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &format,
                         &offset);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(c.line.c_str(), c.rest);
    }
}

using SFileWav = InScratchDirectory;

TEST_F(SFileWav, RecordAndProgressDescribeTheSound) {
    writeWav("a.wav", ramp(0, 16384), {8000, 16, 2});
    const MessageLog log;
    const Sound sound = openSound("a", "/B12 /C7", log.callback);
    ASSERT_TRUE(sound);
    EXPECT_STREQ(sound->name, "a.wav");
    EXPECT_STREQ(sound->typeText, "Wave");
    EXPECT_EQ(sound->kind, 1u);
    EXPECT_EQ((SoundFormat{sound->outRate, sound->outBits, sound->outChannels}), (SoundFormat{8000, 16, 2}));
    EXPECT_EQ(sound->total, 32768u);
    EXPECT_EQ(sound->dataStart, 44u);

    Bytes buffer(32768);
    EXPECT_EQ(SFileGet(sound.get(), buffer.data(), 7), 4u);
    EXPECT_EQ(SFileGet(sound.get(), buffer.data(), 32764), 32764u);
    EXPECT_TRUE(sound->ended);
    EXPECT_EQ(SFileGet(sound.get(), buffer.data(), 4), 0u);
    EXPECT_EQ(sound->inFrames, 8192u);
    EXPECT_EQ(sound->outFrames, 8192u);
    EXPECT_EQ(log.all, (Messages{{1, "Processing sound data (0%)..."},
                                 {0, "Processing sound data (50%)..."},
                                 {0, "Processing sound data (100%)..."}}));
}

// Hosts know the record and the source buffer in the profiler's report by their tags.
TEST_F(SFileWav, TagsTheRecordAndTheBufferAsHostsKnowThem) {
    writeWav("a.wav", ramp(0, 20));
    const RecordingProfiler profiler;
    const Sound sound = openSound("a.wav");
    ASSERT_TRUE(sound);
    EXPECT_EQ(samplesOf(readSound(sound)), ramp(0, 20));
    std::map<uint32_t, std::vector<uint64_t>> sizes;  // of the blocks tagged "sFile", by line
    for (const ProfilerCall& call : profiler.calls(Slot::Allocated)) {
        if (call.file == "sFile") sizes[call.line].push_back(call.number);
    }
    ASSERT_EQ(sizes[131].size(), 1u);
    EXPECT_GE(sizes[131][0], sizeof(SFile));
    ASSERT_EQ(sizes[853].size(), 1u);
    EXPECT_GE(sizes[853][0], 16384u);  // a wave file's buffer
}

TEST_F(SFileWav, UnusableHeadersAreRefused) {
    const Bytes pcm(12);
    for (const SoundFormat format :
         {SoundFormat{0, 16, 1}, {8000, 24, 1}, {8000, 0, 1}, {8000, 16, 0}, {8000, 8, 3}}) {
        writeFile("a.wav", wavFile(format, pcm));
        EXPECT_FALSE(opensAsWave("a.wav"));
    }
    for (const size_t damaged : {0, 8, 12, 16, 20, 36}) {
        Bytes file = wavFile(Mono1000, pcm);
        file[damaged] = 7;
        writeFile("a.wav", file);
        EXPECT_FALSE(opensAsWave("a.wav")) << damaged;
    }
    EXPECT_EQ(refusal("missing"), NoReader);
    EXPECT_EQ(refusal(std::string(3000, 'a')), NoReader);
}

TEST_F(SFileWav, CutFileGivesWhatAWholeOneOfThatLengthGives) {
    for (const int samples : {0, 1, 5, 8192}) {
        writeWav("whole.wav", ramp(100, samples));
        Bytes cut = wavFile(Mono1000, bytesOf(ramp(100, 9000)));
        cut.resize(44 + 2 * samples + (samples == 5));
        writeFile("cut.wav", cut);
        EXPECT_EQ(heard("cut.wav"), ramp(100, samples));
        for (const char* switches : {"/C2", "/R300", "/R2500"}) {
            EXPECT_EQ(heard("cut.wav", switches), heard("whole.wav", switches)) << samples << switches;
        }
    }
}

TEST_F(SFileWav, SelectionIsPlayedAgainAfterAReset) {
    writeWav("a.wav", ramp(0, 20));
    const std::pair<const char*, Samples> cases[] = {
        {"/S5", ramp(5, 15)},
        {"/S-5 /E5", {}},
        {"/E-3", ramp(0, 3)},
        {"/S8 /E2", ramp(8, 12)},
        {"/S18 /E99", {18, 19}},
        {"/S20 /E21", ramp(0, 20)},
        {"/Y3 /D1000 /K48 /S3 /E6", {5, 6, 7}},
        {"/Y3 /K9999", {}},
    };
    for (const auto& [switches, expected] : cases) {
        const Sound sound = openSound("a.wav", switches);
        ASSERT_TRUE(sound);
        EXPECT_EQ(samplesOf(readSound(sound)), expected) << switches;
        SFileReset(sound.get());
        EXPECT_EQ(samplesOf(readSound(sound)), expected) << switches;
    }
}

TEST_F(SFileWav, ConversionsRoundTowardZero) {
    writeWav("stereo.wav", {1000, -3000, 5, 5, 1, -2}, {1000, 16, 2});
    EXPECT_EQ(heard("stereo.wav", "/C1"), (Samples{-1000, 5, 0}));
    writeWav("mono.wav", {-32768, 32767, -255, 0, -7});
    EXPECT_EQ(readSound(openSound("mono.wav", "/B8")), (Bytes{0, 255, 128, 128, 128}));
    EXPECT_EQ(heard("mono.wav", "/R500"), (Samples{0, -127, -7}));
    EXPECT_EQ(heard("mono.wav", "/R2000"), (Samples{-32768, 32767, 16256, -255, -127, 0}));
}

TEST_F(SFileWav, ExtremeRatesDoNotWrap) {
    writeWav("fast.wav", Samples(100000, 32767), {0xFFFFFFFF, 16, 1});
    EXPECT_EQ(heard("fast.wav", "/R1"), Samples{32767});
    writeWav("a.wav", ramp(0, 6), {2'000'000'000, 16, 1});
    EXPECT_EQ(heard("a.wav", "/R1000000000 /E1"), (Samples{0, 2, 4}));
}

class SFileLists : public InScratchDirectory {
protected:
    SFileLists() {
        for (const int16_t number : {3, 4, 5}) writeWav("t0" + std::to_string(number) + ".wav", {number});
        writeWav("ramp.wav", ramp(100, 10));
    }
};

TEST_F(SFileLists, LinesNameRangesRepetitionsAndPatterns) {
    const std::pair<const char*, Samples> cases[] = {
        {"t??.wav*3-5", {3, 4, 5}},
        {"t??.wav*-4 /L2", {3, 4, 3, 4}},  // from 0, where nothing is found up to 3
        {"t??*4\nt03", {4, 3}},
        {"t??.wav /S4 /E9", {4, 5}},
        {"t??.wav /S4 /E-9", {4}},
        {"t03 /L3\r\n# t04 /L2\r\n\r\nmissing /L2000000000\r\nt05", {3, 3, 3, 5}},
        {"t05 /L2\nt??.wav*3-4 /L2\nt05", {5, 5, 3, 4, 3, 4, 5}},
        {"ramp /S2 /E4 /L2", {102, 103, 102, 103}},
    };
    for (const auto& [text, expected] : cases) {
        writeText("a.lst", text);
        EXPECT_EQ(heard("a.lst"), expected) << text;
    }
    EXPECT_EQ(heard("t??.wav*3-5"), (Samples{3, 4, 5}));
    EXPECT_EQ(heard("t??.wav*4"), Samples{4});
}

TEST_F(SFileLists, SelectionSpansEntriesAndSurvivesAResetAnywhere) {
    writeText("a.lst", "t03 /L2000000000\nramp /S2 /L2\nt??*4-5");
    const Samples expected = {107, 108, 109, 102, 103, 104, 105, 106, 107, 108, 109, 4};
    const Sound sound = openSound("a.lst", "/S2000000005 /E2000000017");
    ASSERT_TRUE(sound);
    EXPECT_STREQ(sound->typeText, "List");
    for (size_t taken = 0; taken <= expected.size(); taken++) {
        int16_t sample;
        for (size_t i = 0; i < taken; i++) SFileGet(sound.get(), &sample, 2);
        SFileReset(sound.get());
        EXPECT_EQ(samplesOf(readSound(sound)), expected) << taken;
        SFileReset(sound.get());
    }
}

TEST_F(SFileLists, EndsOnceWhateverItsTotalSays) {
    // Half a frame more than there is, and six frames more than upsampling delivers.
    writeText("a.lst", "ramp\nt03");
    for (const auto& [switches, samples] : {std::pair{"/R500", 5u}, {"/R2000", 16u}}) {
        const Sound sound = openSound("a.lst", switches);
        EXPECT_EQ(readSound(sound).size(), samples * 2);
        EXPECT_EQ(readSound(sound).size(), 0u);
    }
}

TEST_F(SFileLists, ListThatNamesItselfStops) {
    writeText("a.lst", "t03\na.lst");
    EXPECT_EQ(heard("a.lst"), Samples(16, 3));
}

TEST_F(SFileLists, Failures) {
    writeText("empty.lst", "# nothing\nmissing\n");
    EXPECT_EQ(refusal("empty.lst"), (Messages{{2, "No files in the list file."}}));
    EXPECT_EQ(refusal("missing.lst"), Messages{});
}

class SFileMovies : public InScratchDirectory {
protected:
    // Frames that each have this many samples of one ramp.
    static void writeGlint(const std::string& name, const std::vector<int>& counts, uint32_t track = 3,
                           uint32_t frameMs = 40) {
        std::vector<Bytes> chunks;
        int first = 0;
        for (const int count : counts) {
            Bytes& chunk = chunks.emplace_back();
            if (count != 0) put32(chunk, 4 + 2 * count);
            for (const int16_t sample : ramp(first, count)) put16(chunk, sample);
            first += count;
        }
        writeFile(name, glintSoundMovie(Mono1000, 0, track, frameMs, chunks));
    }
};

TEST_F(SFileMovies, TrackChoice) {
    writeGlint("three.gln", {40});
    writeGlint("seven.gln", {40}, 7);
    writeGlint("none.gln", {0}, 0);
    for (const auto& [name, switches] : {std::pair{"three", ""}, {"three.gln", "/T3"}, {"seven", "/T9"}}) {
        EXPECT_EQ(heard(name, switches), ramp(0, 40)) << name << switches;
    }
    const Sound sound = openSound("three");
    ASSERT_TRUE(sound);
    EXPECT_STREQ(sound->name, "three.gln");
    EXPECT_STREQ(sound->typeText, "Glint");
    EXPECT_EQ(sound->glintTrackMask, 0x8000u);

    EXPECT_EQ(refusal("three", "/T1"), (Messages{{2, "No sound found in the specified Glint track."}}));
    EXPECT_EQ(refusal("none"), (Messages{{2, "No sound found in the Glint file."}}));
    EXPECT_EQ(refusal(vectorPath("sound-mixed.vsk"), "/T3"),
              (Messages{{2, "No sound found in the Vesk file."}}));
}

TEST_F(SFileMovies, SelectionByFramesIsPlayedAgainAfterAReset) {
    writeGlint("a.gln", {100, 0, 20, 40, 40, 60});
    const std::pair<const char*, Samples> cases[] = {
        {"", ramp(0, 240)},          {"/S-5", ramp(160, 80)},
        {"/S-2 /E-2", ramp(40, 40)}, {"/S100 /E-4", ramp(100, 60)},
        {"/S-7", ramp(0, 240)},
    };
    for (const auto& [switches, expected] : cases) {
        const Sound sound = openSound("a.gln", switches);
        ASSERT_TRUE(sound);
        EXPECT_EQ(samplesOf(readSound(sound)), expected) << switches;
        SFileReset(sound.get());
        EXPECT_EQ(samplesOf(readSound(sound)), expected) << switches;
    }

    // The list's start falls 10 ms into an entry that starts at a frame.
    writeText("a.lst", "a.gln /S3 /E4");
    EXPECT_EQ(heard("a.lst", "/S10"), ramp(90, 70));
}

TEST_F(SFileMovies, LastFramesWithoutSoundAddNothing) {
    writeGlint("a.gln", {40, 20, 0, 0});
    EXPECT_EQ(heard("a.gln"), ramp(0, 60));
    writeWav("a.wav", ramp(0, 60));
    for (const char* switches : {"/R130", "/R3000"})
        EXPECT_EQ(heard("a.gln", switches), heard("a.wav", switches));
}

TEST_F(SFileMovies, FrameWithMoreThanTwoSecondsOfSoundIsDelivered) {
    writeGlint("a.gln", {10, 9000, 5990}, 1, 5000);
    EXPECT_EQ(heard("a.gln"), ramp(0, 15000));
}

TEST_F(SFileMovies, VeskSelectionIsThatPartOfTheTrack) {
    const std::string name = vectorPath("sound-dct.vsk");
    const Samples whole = heard(name);
    const Sound sound = openSound(name, "/S100 /E200");
    const Samples expected(whole.begin() + 2205, whole.begin() + 4410);
    EXPECT_EQ(samplesOf(readSound(sound)), expected);
    SFileReset(sound.get());
    EXPECT_EQ(samplesOf(readSound(sound)), expected);
}

}  // namespace
}  // namespace test
