/*
 * Checks the QuickTime video and sound readers against prepared movies and the raw pixels and PCM
 * stored beside them. A typical test opens a movie, compares the fields of the returned record,
 * then fetches frames or bytes in order or after a jump and compares them with the stored data.
 * Other tests cover refusals and the messages that go with them, path length limits, offsets
 * beyond 32 bits, and the record layouts and allocation tags that hosts depend on. Frames and
 * sound have separate records, so a movie with both is opened once for each.
 */
#include <cstddef>
#include <fstream>
#include <map>
#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/movie_readers.h"
#include "platform/muxed.h"
#include "support/host.h"

namespace {

using namespace test;

class QuickTime : public InScratchDirectory {};

std::vector<std::string> moviesNamed(const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(moviePath(""))) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".mov" && name.starts_with(prefix)) names.push_back(name);
    }
    // Without this, a wrong directory or prefix would let the loops over the names pass without
    // testing anything.
    EXPECT_FALSE(names.empty());
    return names;
}

TEST_F(QuickTime, DrawsEveryCodingAndLayoutInAnyOrder) {
    for (const std::string& name : moviesNamed("good-")) {
        SCOPED_TRACE(name);
        const std::vector<Pixels> frames = expectedFrames(name);
        const MovieVideo qt = openMovieVideo(moviePath(name + ".mov"));
        ASSERT_TRUE(qt);
        ASSERT_EQ(qt->frameCount, frames.size());
        // Among these movies, exactly those whose name ends in 32 are to report alpha.
        EXPECT_EQ(qt->hasAlpha, name.ends_with("32"));
        for (const Pixels& frame : frames) EXPECT_EQ(nextFrame(qt), frame);
        // A fetch after the last frame succeeds and gives the last frame again.
        EXPECT_EQ(nextFrame(qt), frames.back());

        // The order mixes jumps forward, steps back and a repeat, so a frame that builds on
        // earlier ones must be rebuilt correctly. The remainder keeps short movies in range: with
        // 3 frames the indices become 0, 2, 0, 2, 2, 1, 1.
        for (const uint32_t index : {0, 5, 3, 2, 2, 4, 1}) {
            QTFileGoto(qt.get(), index % qt->frameCount);
            EXPECT_EQ(nextFrame(qt), frames[index % frames.size()]) << index;
        }
    }
}

TEST_F(QuickTime, ReadsTheVideoOfAnotherWriter) {
    const struct {
        const char* name;
        double rate;
        bool hasSound;
        uint32_t alpha;
    } cases[] = {{"png.mov", 10, true, 255},
                 {"raw.mov", 10, false, 255},
                 {"alpha.mov", 10, false, 128},
                 {"ntsc.mov", 30, false, 255}};  // its duration is rounded to 400 / 600 s
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const MovieVideo qt = openMovieVideo(muxed::path(each.name));
        ASSERT_TRUE(qt);
        EXPECT_EQ(std::tuple(qt->width, qt->height, qt->pitch, qt->bits, qt->frameCount),
                  std::tuple(muxed::Width, muxed::Height, muxed::Width * 4, 32u, muxed::Frames));
        // Only the quotient is compared, so the reader may keep the fraction unreduced. For
        // ntsc.mov, 20 frames in 400 / 600 s make 30 a second.
        EXPECT_EQ(double(qt->rateNum) / qt->rateDen, each.rate);
        EXPECT_EQ(qt->hasSound, each.hasSound);
        for (uint32_t frame = 0; frame < muxed::Frames; frame++) {
            const Pixels pixels = nextFrame(qt);
            EXPECT_TRUE(muxed::showsFrame(pixels, frame));
            // showsFrame looks at the three colour bytes only, so the alpha in the top byte needs
            // its own check.
            EXPECT_EQ(pixels.back() >> 24, each.alpha);
        }
    }
}

TEST_F(QuickTime, TimesTheFramesByTheVideoAloneWhenTheSoundLastsLonger) {
    const std::string name = muxed::path("short-video.mov");
    const MovieVideo qt = openMovieVideo(name);
    ASSERT_TRUE(qt);
    // The duration stays the movie's: two seconds of the 2500 units a second that the writer chose.
    EXPECT_EQ(std::tuple(qt->frameCount, qt->rateNum, qt->duration),
              std::tuple(muxed::ShortFrames, 25 * qt->rateDen, 5000u));
    for (uint32_t frame = 0; frame < muxed::ShortFrames; frame++)
        EXPECT_TRUE(muxed::showsFrame(nextFrame(qt), frame));
    // Frame 11 is the last one; it stays on show although the sound goes on.
    EXPECT_TRUE(muxed::showsFrame(nextFrame(qt), muxed::ShortFrames - 1));

    const MovieSound qts = openMovieSound(name);
    ASSERT_TRUE(qts);
    // The sound record carries the rate of the video too, 25 a second, while its total covers the
    // whole sound: 2000 ms of 32 bytes each, or 64000 bytes.
    EXPECT_EQ(std::pair(qts->rateNum, qts->total),
              std::pair(25 * qts->rateDen, uint32_t(muxed::sound().size())));

    PictureInput gf(name);
    ASSERT_TRUE(gf);
    EXPECT_EQ(std::tuple(gf->kind, gf->srcRateNum, gf->srcRateDen, gf->frameCount),
              std::tuple(uint32_t{GFileQuickTime}, 25u, 1u, muxed::ShortFrames));
    muxed::expectFrames(gf, 0, muxed::ShortFrames, 0);
}

TEST_F(QuickTime, KeepsTimeAndCountsTheDataOfAllTracks) {
    const MovieVideo uneven = openMovieVideo(moviePath("good-uneven.mov"));
    EXPECT_EQ(std::tuple(uneven->rateNum, uneven->rateDen, uneven->duration), std::tuple(40u, 12u, 12u));
    // The time after each of five fetches. The last equals the duration of 12, and nextFrame has
    // then counted to 5.
    for (const uint32_t time : {0, 0, 6, 7, 12}) {
        nextFrame(uneven);
        EXPECT_EQ(uneven->time, time);
    }
    EXPECT_EQ(uneven->nextFrame, 5u);

    const MovieVideo withSound = openMovieVideo(moviePath("good-wide.mov"));
    nextFrame(withSound);
    // The data counted is 560 bytes of picture and 200 bytes of sound, so 760 rather than the
    // picture alone.
    EXPECT_EQ(withSound->frameBytes, 112u * 5 + 100 * 2);
}

TEST_F(QuickTime, ShowsATrackAtItsOwnSize) {
    const MovieVideo qt = openMovieVideo(moviePath("stretched.mov"));
    ASSERT_EQ(qt->width, 74u);
    // The shown width of 74 is twice the 37 columns that the other movies here have. With one
    // colour throughout, the result does not depend on how the enlargement blends pixels.
    EXPECT_EQ(nextFrame(qt), Pixels(74 * 5, 0xFF204080));

    // A shown size that no real movie has would make every frame a costly enlargement.
    const MovieVideo coded = openMovieVideo(moviePath("overstretched.mov"));
    ASSERT_EQ(std::pair(coded->width, coded->height), std::pair(37u, 5u));
    EXPECT_EQ(nextFrame(coded), Pixels(37 * 5, 0xFF204080));
}

TEST_F(QuickTime, AShortSampleLeavesTheRestOfTheFrame) {
    const MovieVideo qt = openMovieVideo(moviePath("short-sample.mov"));
    for (const Pixels& frame : expectedFrames("short-sample")) EXPECT_EQ(nextFrame(qt), frame);
}

TEST_F(QuickTime, FollowsOffsetsBeyondFourGigabytes) {
    if (isEmulated()) GTEST_SKIP();
    // The whole movie once more, behind a hole that its first atom and its chunk offsets step over.
    constexpr uint64_t Hole = uint64_t{1} << 32;
    Bytes movie = readFile(moviePath("good-wide.mov"));
    // This is a view of movie, not a copy, so the bytes patched below are the ones written out.
    // The vector must not be resized while the view is in use.
    const std::string_view text(reinterpret_cast<const char*>(movie.data()), movie.size());
    // After the tag come four bytes of version and flags, then a big-endian count whose low byte
    // is at + 11, then offsets of 8 bytes each. Byte 3 of an offset is worth 2^32, so setting it
    // to 1 moves the chunk by exactly the hole. Chunk 0 is patched at at + 15 and chunk 1 at at +
    // 23. Reading one count byte is enough for up to 255 chunks.
    for (size_t at = text.find("co64"); at != text.npos; at = text.find("co64", at + 1)) {
        for (size_t chunk = 0; chunk < movie[at + 11]; chunk++) movie[at + 12 + 8 * chunk + 3] = 1;
    }
    // The first atom has its 64-bit size in bytes 8 to 15, and byte 11 again is worth 2^32. The
    // atom now reaches across the hole and ends where its copy ends, so the next atom is found in
    // the copy.
    movie[11] = 1;
    {
        std::ofstream out("huge.mov", std::ios::binary);
        // Writes the 16-byte atom header at the start, skips to 4 GB, and writes the whole movie
        // there. The closing brace flushes and closes the stream before the reader opens the file.
        out.write(text.data(), 16).seekp(Hole).write(text.data(), std::streamsize(text.size()));
    }
    // The scope of qt ends with the if statement, so the movie is closed before the file is
    // removed; Windows may refuse to delete a file that is still open.
    if (const MovieVideo qt = openMovieVideo("huge.mov")) {
        for (const Pixels& frame : expectedFrames("good-wide")) EXPECT_EQ(nextFrame(qt), frame);
    } else {
        ADD_FAILURE();
    }
    std::filesystem::remove("huge.mov");
}

TEST_F(QuickTime, RefusesWhatItCannotRead) {
    const MessageLog log;
    for (const std::string& name : moviesNamed("bad-")) {
        EXPECT_FALSE(openMovieVideo(moviePath(name + ".mov"), log.callback)) << name;
        EXPECT_FALSE(openMovieSound(moviePath(name + ".mov"))) << name;
    }
    for (const char* name : {"yuv.mov", "signed8.mov", "jpeg.avi", "still.png", "missing.mov"}) {
        EXPECT_FALSE(openMovieVideo(muxed::path(name), log.callback)) << name;
    }
    EXPECT_FALSE(openMovieSound(muxed::path("raw.mov"), 0, log.callback));
    // Tracks 1 and 2 of this movie can be read, as DeliversEveryKindOfPcm shows, so 3 is the first
    // number past the end.
    EXPECT_FALSE(openMovieSound(muxed::path("png.mov"), 3, log.callback));
    // Refusals of this kind are silent: the opens that were given the callback leave no message at
    // all.
    EXPECT_EQ(log.all, Messages{});
}

TEST_F(QuickTime, WarnsOfALongPathAndOfCompressedSound) {
    const MessageLog log;
    // The name has 254 characters and would fit by itself; the directory in front of it takes the
    // full path past 255.
    const std::string longName = std::string(250, 'x') + ".mov";
    EXPECT_FALSE(openMovieSound(longName, 0, log.callback));
    EXPECT_FALSE(openMovieVideo(longName, log.callback));
    EXPECT_FALSE(openMovieSound(muxed::path("alaw.mov"), 0, log.callback));
    // Three opens fail but only two messages arrive, since just one of the two opens of the long
    // name reports it.
    ASSERT_EQ(log.all.size(), 2u);
    EXPECT_EQ(log.atLevel(MessageWarning), log.all);
    EXPECT_EQ(log.all[0].text,
              "QuickTime couldn't open this file, probably because it was a\nlong filename or used unusual "
              "characters.\n\nYou might have to rename or move this file if you want QT\nto read it.\n\nYes, "
              "this is ridiculous.");

    // The number is the reader's own; only that it is one is fixed.
    const std::string& text = log.all[1].text;
    const std::string head = "QuickTime was not able to decompress the audio track (error ";
    ASSERT_TRUE(text.starts_with(head));
    size_t digits = 0;
    // stoi stores how many characters it used, the minus sign included, so the fixed wording can
    // be compared from just behind the number.
    const int error = std::stoi(text.substr(head.size()), &digits);
    EXPECT_LT(error, 0);
    EXPECT_EQ(
        text.substr(head.size() + digits),
        ")!\n\nThis means either the full version of QuickTime isn't installed,\nor your input file uses an "
        "obscure or broken audio codec.\n\nIn either case, this means you can't export the audio in your "
        "movies.\n\nPlease try redownloading and reinstalling QuickTime and choose\nthe Full installation "
        "(sometimes uninstalling first helps).");
}

// The full path of the current directory as the system gives it (POSIX runs give it a drive letter).
size_t fullDirectoryLength() {
#ifdef _WIN32
    // With no buffer the call returns the size it would need, which includes the terminating zero.
    return GetFullPathNameA(".", 0, nullptr, nullptr) - 1;
#else
    return 2 + std::filesystem::current_path().string().size();
#endif
}

TEST_F(QuickTime, TakesAFullPathAsLongAsItsLengthByteCanSay) {
    // What is left of 255 after the directory and one separator. A directory of 100 characters
    // leaves 154, which is 150 letters and ".mov"; the name in over makes the full path 256 long.
    const size_t nameRoom = 255 - fullDirectoryLength() - 1;
    ASSERT_GT(nameRoom, 8u);
    const std::string fits = std::string(nameRoom - 4, 'x') + ".mov";
    const std::string over = "y" + fits;
    for (const std::string& name : {fits, over}) writeFile(name, readFile(moviePath("good-wide.mov")));
    const MessageLog log;
    EXPECT_TRUE(openMovieVideo(fits, log.callback));
    EXPECT_TRUE(openMovieSound(fits, 0, log.callback));
    EXPECT_EQ(log.all, Messages{});
    EXPECT_FALSE(openMovieVideo(over, log.callback));
    EXPECT_FALSE(openMovieSound(over, 0, log.callback));
    // The video and the sound open both refuse the longer path, yet only one warning is given
    // between them.
    ASSERT_EQ(log.atLevel(MessageWarning).size(), 1u);
    EXPECT_EQ(log.all.size(), 1u);
}

TEST(QuickTimeRecords, KeepTheirFieldsInOrderAndWidth) {
    // Pointers take 8 bytes and start at multiples of 8 in a 64-bit build, so the offsets part
    // after the first pointer. frame is at 1064 in both, being 40 plus the palette of 1024 bytes.
    // pixels goes to 1128 and not 1124, because the 4-byte nextFrame at 1120 is followed by
    // padding.
    const bool wide = sizeof(void*) == 8;
    const std::pair<size_t, size_t> video[] = {
        {offsetof(QTFile, width), 0},
        {offsetof(QTFile, height), 4},
        {offsetof(QTFile, pitch), 8},
        {offsetof(QTFile, bits), 12},
        {offsetof(QTFile, frameCount), 16},
        {offsetof(QTFile, rateNum), 20},
        {offsetof(QTFile, rateDen), 24},
        {offsetof(QTFile, frameBytes), 28},
        {offsetof(QTFile, hasSound), 32},
        {offsetof(QTFile, hasAlpha), 36},
        {offsetof(QTFile, palette), 40},
        {offsetof(QTFile, frame), 1064},
        {offsetof(QTFile, movie), wide ? 1072 : 1068},
        {offsetof(QTFile, track), wide ? 1080 : 1072},
        {offsetof(QTFile, world), wide ? 1088 : 1076},
        {offsetof(QTFile, savedPort), wide ? 1096 : 1080},
        {offsetof(QTFile, savedDevice), wide ? 1104 : 1084},
        {offsetof(QTFile, duration), wide ? 1112 : 1088},
        {offsetof(QTFile, time), wide ? 1116 : 1092},
        {offsetof(QTFile, nextFrame), wide ? 1120 : 1096},
        {offsetof(QTFile, pixels), wide ? 1128 : 1100},
    };
    for (size_t i = 0; i < std::size(video); i++)
        EXPECT_EQ(video[i].first, video[i].second) << "QTFile field " << i;
    EXPECT_EQ(sizeof(QTFile{}.palette), 1024u);

    // Here the builds part at the first pointer-sized field already: frameBytes ends at 28, which
    // suits a 4-byte pointer, while an 8-byte one moves up to 32.
    const std::pair<size_t, size_t> sound[] = {
        {offsetof(QTSFile, rate), 0},
        {offsetof(QTSFile, bits), 4},
        {offsetof(QTSFile, channels), 8},
        {offsetof(QTSFile, total), 12},
        {offsetof(QTSFile, rateNum), 16},
        {offsetof(QTSFile, rateDen), 20},
        {offsetof(QTSFile, frameBytes), 24},
        {offsetof(QTSFile, movie), wide ? 32 : 28},
        {offsetof(QTSFile, position), wide ? 40 : 32},
        {offsetof(QTSFile, track), wide ? 48 : 36},
        {offsetof(QTSFile, exporter), wide ? 56 : 40},
        {offsetof(QTSFile, pcm), wide ? 64 : 44},
        {offsetof(QTSFile, read), wide ? 72 : 48},
        {offsetof(QTSFile, bytesLeft), wide ? 80 : 52},
        {offsetof(QTSFile, timeScale), wide ? 84 : 56},
        {offsetof(QTSFile, duration), wide ? 88 : 60},
        {offsetof(QTSFile, timeLeft), wide ? 92 : 64},
    };
    for (size_t i = 0; i < std::size(sound); i++)
        EXPECT_EQ(sound[i].first, sound[i].second) << "QTSFile field " << i;
}

// Hosts know these blocks in the profiler's report by their tags.
TEST_F(QuickTime, TagsTheRecordsAndThePixelsAsHostsKnowThem) {
    const RecordingProfiler profiler;
    const MovieVideo qt = openMovieVideo(muxed::path("png.mov"));
    const MovieSound qts = openMovieSound(muxed::path("jpeg.mov"));
    ASSERT_TRUE(qt && qts);
    std::map<uint32_t, std::vector<uint64_t>> sizes;  // of the blocks tagged "QTFile", by line
    for (const ProfilerCall& call : profiler.calls(Slot::Allocated)) {
        if (call.file == "QTFile") sizes[call.line].push_back(call.number);
    }
    // The line numbers 118, 227 and 450 are part of the tag and must stay fixed even if the
    // reader's source moves. Indexing the map creates an empty list for an absent tag, so the size
    // has to be checked before the first element is used.
    ASSERT_EQ(sizes[118].size(), 1u);
    EXPECT_GE(sizes[118][0], sizeof(QTFile));
    // The pixel block must have exactly 48 * 32 * 4 = 6144 bytes, while the records may be
    // allocated larger than their struct.
    EXPECT_EQ(sizes[227], std::vector<uint64_t>{uint64_t{muxed::Width} * muxed::Height * 4});
    ASSERT_EQ(sizes[450].size(), 1u);
    EXPECT_GE(sizes[450][0], sizeof(QTSFile));
}

TEST_F(QuickTime, DeliversEveryKindOfPcm) {
    Bytes swapped = muxed::sound();
    // Exchanges the two bytes of each 16-bit sample, the form in which track 1 of png.mov is
    // expected.
    for (size_t i = 0; i < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    Bytes offset = muxed::sound();
    // Turns signed 8-bit samples into unsigned ones. The sum wraps at 256, so 0 becomes 128, 0x80
    // becomes 0 and 0xFF becomes 0x7F.
    for (uint8_t& sample : offset) sample += 128;

    const struct {
        std::string path;
        uint32_t track, rate, bits, channels;
        Bytes pcm;
    } cases[] = {
        {muxed::path("jpeg.mov"), 0, 8000, 16, 2, muxed::sound()},
        {muxed::path("png.mov"), 1, 8000, 16, 2, swapped},
        {muxed::path("png.mov"), 2, 8000, 16, 2, muxed::sound(0, 2000, "second.pcm")},
        {muxed::path("unsigned8.mov"), 0, 8000, 8, 1, muxed::sound()},
        {muxed::path("signed8.mov"), 0, 8000, 8, 1, offset},
        {moviePath("good-wide.mov"), 0, 1000, 16, 1, readFile(moviePath("good-wide.pcm"))},
        {moviePath("good-tracks.mov"), 0, 1000, 16, 1, readFile(moviePath("good-tracks.pcm"))},
        {moviePath("good-edits.mov"), 0, 1000, 16, 1, readFile(moviePath("good-edits.pcm"))},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.path);
        const MovieSound qts = openMovieSound(each.path, each.track);
        ASSERT_TRUE(qts);
        EXPECT_EQ(std::tuple(qts->rate, qts->bits, qts->channels, qts->total),
                  std::tuple(each.rate, each.bits, each.channels, each.pcm.size()));
        // Seven bytes end in the middle of a sample in the 16-bit cases, so the next read has to
        // go on from an odd position. That read asks for 7 bytes more than are left and must
        // return just the remainder.
        Bytes pcm = nextBytes(qts, 7);
        const Bytes rest = nextBytes(qts, qts->total);
        pcm.insert(pcm.end(), rest.begin(), rest.end());
        EXPECT_TRUE(pcm == each.pcm);

        // Unsigned 8-bit sound rests at its middle value, 16-bit sound at zero.
        const uint8_t silence = each.bits == 8 ? 0x80 : 0;
        // Past the end, a call gives at most 16 bytes of silence: 100 requested bytes yield 16,
        // and 6 yield 6.
        EXPECT_EQ(nextBytes(qts, 100), Bytes(16, silence));
        EXPECT_EQ(nextBytes(qts, 6), Bytes(6, silence));
    }
}

TEST_F(QuickTime, MovesInTheSound) {
    const MovieSound qts = openMovieSound(muxed::path("jpeg.mov"));
    EXPECT_EQ(qts->rateNum, 10 * qts->rateDen);
    for (const uint32_t ms : {1500, 250, 0}) {
        QTSFileGoto(qts.get(), ms);
        // Positions count samples, 8 to the millisecond: 1500 ms is 12000, leaving 4000 of the
        // 16000 in two seconds.
        EXPECT_EQ(std::pair(qts->position, qts->timeLeft), std::pair(ms * 8, 16000 - ms * 8));
        // At 32 bytes a millisecond, 3200 bytes are the 100 ms that follow the target.
        EXPECT_TRUE(nextBytes(qts, 3200) == muxed::sound(ms, ms + 100));
    }
    // A time far beyond the end stops at the end, so the next read gives only the 16 bytes of
    // silence.
    QTSFileGoto(qts.get(), 0xFFFFFFFF);
    EXPECT_EQ(nextBytes(qts, 100), Bytes(16));
    // This movie is refused as video, and its sound record then reports a rate of zero.
    EXPECT_EQ(openMovieSound(muxed::path("signed8.mov"))->rateNum, 0u);
}

}  // namespace
