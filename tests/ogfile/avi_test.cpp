/*
 * Writes AVI files through the system's video library and checks both the record's counters and
 * the bytes on disk. A test creates the output while a prepared answer waits for the compression
 * dialog, puts frames and sound in turn, and closes the output to get the size of the file. The
 * sound figures share one format, 22050 Hz in 16-bit stereo, which is 88200 bytes a second or 5880
 * for each frame at 15 frames a second.
 */
#include <windows.h>

#include "ogfile/fixture.h"
#include "support/user.h"

namespace {

using namespace test;

class AviOutput : public WithOutput {
protected:
    void SetUp() override { NEEDS_THREADS_OR_WINDOWS(); }

    static Output createAvi(const OutputSettings& settings) {
        const User user({IDOK});
        return create("a.AVI", settings);
    }

    // The amounts of so many frames of 22050 Hz, 16-bit stereo, each submitted in full.
    static std::vector<uint32_t> submitSound(const Output& og, uint32_t frames) {
        std::vector<uint32_t> amounts;
        for (uint32_t frame = 0; frame < frames; frame++) {
            // The amount has to be asked for before each submission, since it depends on how much
            // sound has gone before.
            amounts.push_back(OGFilePutSoundAmount(og.get(), 22050, 16, 2));
            OGFilePutSound(og.get(), Bytes(amounts.back()).data(), amounts.back());
        }
        return amounts;
    }
};

TEST_F(AviOutput, KeepsItsBitmapAndAccountsInTheRecord) {
    Output og = createAvi({.depthFlags = TrueColour, .frames = 2, .width = 321, .height = 4, .pitch = 321});
    ASSERT_TRUE(og);
    // A row of 321 pixels takes 963 bytes, padded to 964. The step is negative because the bitmap
    // is stored bottom up, so the top row comes last, behind the 40-byte header and three other
    // rows.
    EXPECT_EQ(std::tuple(og->kind, og->depth, og->aviCreated, og->dibRowStep),
              std::tuple(0x80u, 24u, 1u, -964));
    EXPECT_EQ(og->dibTopRow, static_cast<uint8_t*>(og->dib) + 40 + 3 * 964);
    EXPECT_STREQ(og->description, "a.AVI");
    putRandomFrame(og);
    putRandomFrame(og);
    EXPECT_EQ(std::tuple(og->nextNumber, og->bytesWritten, og->error), std::tuple(2u, 2u * 4 * 964, 0u));
    // Closing takes over the record, hence the release, and returns the size of the finished file.
    const uint64_t size = OGFileClose(og.release());
    EXPECT_EQ(size, readFile("a.AVI").size());
}

TEST_F(AviOutput, TakesSoundAfterTheFirstFrameAndAPaletteWithEachFrame) {
    Output og = createAvi({.frames = 30});
    for (uint32_t frame = 0; frame < 5; frame++) {
        putRandomFrame(og, frame);
        submitSound(og, 1);
    }
    EXPECT_EQ(std::tuple(og->error, og->nextNumber, og->bytesWritten),
              std::tuple(0u, 5u, 5u * 24 + 66160 + 4 * 5880));
    EXPECT_NE(OGFileClose(og.release()), 0u);
    EXPECT_EQ(log.all, Messages{});

    // The headers count frames only, and each entry of the index names the chunk that it points at.
    const std::string file = readText("a.AVI");
    const auto word = [&](size_t at) {
        uint32_t value = 0;
        file.copy(reinterpret_cast<char*>(&value), 4, at);
        return value;
    };
    // The 8 steps over a chunk's name and length. In the main header the frame time in
    // microseconds comes first and the number of frames 16 bytes on; the stream header keeps its
    // length 32 bytes after "vids".
    const size_t header = file.find("avih") + 8;
    EXPECT_EQ(std::tuple(word(header), word(header + 16), word(file.find("vids") + 32)),
              std::tuple(66666u, 5u, 5u));
    std::string video;
    const size_t index = file.rfind("idx1") + 8;
    // An index entry has 16 bytes: name, flags, offset and length. The offsets count from the word
    // "movi".
    for (size_t entry = index; entry < index + word(index - 4); entry += 16) {
        const size_t chunk = file.find("movi") + word(entry + 8);
        EXPECT_EQ(std::pair(word(chunk), word(chunk + 4)), std::pair(word(entry), word(entry + 12)));
        // Stream 00 is the video. The third letter of the name is d for a picture and p for a
        // palette change, which comes before each frame but the first.
        if (file[entry + 1] == '0') video += file[entry + 2];
    }
    EXPECT_EQ(video, "dpdpdpdpd");
}

TEST_F(AviOutput, CancellingTheDialogOrABadPathFailsTheCreation) {
    const User user({IDCANCEL});
    EXPECT_FALSE(create("a.avi"));
    // The deletion succeeds only if the file exists and no handle blocks it.
    EXPECT_TRUE(DeleteFileA("a.avi")) << "the file is still open";
    EXPECT_FALSE(create("missing\\a.avi"));
    EXPECT_EQ(log.all, Messages(2, {2, "Error creating the output AVI file."}));
}

TEST_F(AviOutput, SoundRunsThreeQuartersOfASecondAheadUntilItsTotal) {
    const Output og = createAvi({.frames = 150});
    std::vector<uint32_t> expected(150, 0);
    // Ten seconds are 882000 bytes. The first call gets the lead, three quarters of a second
    // rounded up from 66150, the next 138 get one frame's worth, and 882000 - 66160 - 138 * 5880
    // leaves 4400 for the one after. The rest get nothing.
    expected[0] = 66160;
    std::fill_n(&expected[1], 138, 5880);
    expected[139] = 4400;
    EXPECT_EQ(submitSound(og, 150), expected);
    EXPECT_EQ(std::tuple(og->audioTotal, og->audioLead, og->audioPosition, og->soundCalls, og->bytesWritten),
              std::tuple(882000u, 66160u, 220500u, 150u, 882000u));

    OGFilePutSound(og.get(), "more", 4);
    EXPECT_EQ(std::tuple(og->audioRemaining, og->error), std::tuple(0u, 0u));
}

TEST_F(AviOutput, SoundNeedsATrackOfAPossibleFormat) {
    const Output og = createAvi({.frames = 150});
    // Besides the zeros there are formats whose products do not fit 32 bits: 16 bits times 2^28
    // channels is 2^32.
    const uint32_t impossible[][3] = {{0, 16, 2},          {8000, 0, 2},        {8000, 16, 0},
                                      {0xFFFFFFFF, 16, 2}, {8000, 16, 1 << 28}, {1 << 28, 16, 2}};
    for (const auto& [rate, bits, channels] : impossible)
        EXPECT_EQ(OGFilePutSoundAmount(og.get(), rate, bits, channels), 0u);
    EXPECT_EQ(log.all, Messages(std::size(impossible), {2, "Error creating the output sound track."}));
    EXPECT_EQ(og->error, 0u);
    // A refused format is just logged, but sound without a track sets the error. A possible format
    // still creates the track afterwards.
    OGFilePutSound(og.get(), "data", 4);
    EXPECT_EQ(og->error, 1u);
    EXPECT_EQ(submitSound(og, 1)[0], 66160u);
}

TEST_F(AviOutput, ACrashInAStreamLosesOnlyThatWriteAndIsExplainedOnce) {
    Output og = createAvi({.frames = 150});
    submitSound(og, 1);
    // The streams are replaced by an object whose method table is null, so any call through it
    // crashes. The real ones are kept to be put back.
    void* noMethods = nullptr;
    void* const video = std::exchange(og->videoStream, &noMethods);
    void* const audio = std::exchange(og->audioStream, &noMethods);
    for (int round = 0; round < 2; round++) {
        putRandomFrame(og);
        submitSound(og, 1);
    }
    // The position stays at the first submission, 66160 / 4 = 16540 samples, while the submitted
    // bytes and the calls also count the two that crashed.
    EXPECT_EQ(std::tuple(og->error, og->nextNumber, og->audioPosition, og->audioSubmitted, og->soundCalls),
              std::tuple(1u, 0u, 16540u, 66160u + 2 * 5880, 3u));
    ASSERT_EQ(log.all.size(), 6u);
    EXPECT_EQ(log.atLevel(0), Messages(4, {0, "Error writing frame..."}));
    // Each stream's first crash logs an explanation ahead of its error; the second round logs
    // errors alone.
    EXPECT_EQ(log.atLevel(4), (Messages{log.all[0], log.all[2]}));
    EXPECT_TRUE(
        log.all[0].text.starts_with("Windows crashed while compressing this frame of the AVI file.\n\n"));
    EXPECT_TRUE(
        log.all[2].text.starts_with("Windows crashed while submitting new audio to the AVI file.\n\n"));

    og->videoStream = video;
    og->audioStream = audio;
    putRandomFrame(og);
    EXPECT_EQ(og->nextNumber, 1u);
    EXPECT_GT(OGFileClose(og.release()), 66160u);
}

}  // namespace
