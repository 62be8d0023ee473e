/*
 * Checks the sound writer mostly by a round trip: a test writes a source file into its scratch
 * directory, has the writer turn it into blocks, wraps these into a movie and compares what the
 * decoder returns. Raw sound must come back exactly, delta coded sound within the writer's
 * threshold, and transform coded sound above a signal to noise ratio. The level and the source
 * format decide which coding the writer uses, and the test has to name the same one when it builds
 * the movie.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "csfile/writer.h"

namespace test {
namespace {

// The top bit is common to all compressed forms, and one further bit selects the transform. The
// unsigned base type is needed to hold 1u << 31.
enum Coding : uint32_t { Raw = 0, Deltas = 1u << 31, Dct = Deltas | 1 << 26, Fft = Deltas | 1 << 27 };

constexpr SoundFormat AllFormats[] = {{8000, 8, 1}, {8000, 8, 2}, {8000, 16, 1}, {8000, 16, 2}};

// The blocks as the sound of a Glint movie, which is long enough to cut none of it off.
Bytes playedBack(const std::vector<Bytes>& blocks, SoundFormat format, Coding coding) {
    // The movie states the coding it is given; nothing here derives it from the blocks, so a wrong
    // one makes the decoder misread them.
    writeFile("movie.gln", glintSoundMovie(format, coding, 1, 10000, blocks));
    return readSound(openSound("movie.gln"));
}

// 440 Hz and 3000 Hz; a second channel has them at this share of their pitch.
Samples twoTones(SoundFormat format, size_t frames, double secondPitch = 1) {
    Samples samples;
    // Channels are interleaved: i divided by the channel count is the frame, the remainder the
    // channel. The peak of 8000 + 4000 stays well within 16 bits.
    for (size_t i = 0; i < frames * format.channels; i++) {
        const double angle = 2 * std::numbers::pi * double(i / format.channels) / format.rate *
                             (i % format.channels ? secondPitch : 1);
        samples.push_back(int16_t(std::lround(8000 * std::sin(440 * angle) + 4000 * std::sin(3000 * angle))));
    }
    return samples;
}

// Over the samples from first on.
double signalToNoise(const Samples& source, const Samples& decoded, size_t first = 0) {
    // The ratio is in decibels. A perfect copy divides by zero and gives infinity, which passes
    // the lower bounds used here. Surplus decoded samples are ignored, but too few make at()
    // throw.
    double signal = 0, noise = 0;
    for (size_t i = first; i < source.size(); i++) {
        signal += std::pow(source[i], 2);
        noise += std::pow(source[i] - decoded.at(i), 2);
    }
    return 10 * std::log10(signal / noise);
}

// Measures in sample steps, so 16-bit data is joined into samples first. The second sound may be
// longer, not shorter.
int largestError(const Bytes& a, const Bytes& b, uint32_t bits) {
    const Samples x = bits == 8 ? Samples(a.begin(), a.end()) : samplesOf(a);
    const Samples y = bits == 8 ? Samples(b.begin(), b.end()) : samplesOf(b);
    int largest = 0;
    for (size_t i = 0; i < x.size(); i++) largest = std::max(largest, std::abs(x[i] - y.at(i)));
    return largest;
}

using CSFileTest = InScratchDirectory;

TEST(CSFileSwitches, LevelAndPComeBeforeTheSoundSwitches) {
    uint32_t level, p, rate;
    // Takes the line by value because the parser needs a writable text. Outputs that are of no
    // interest here are passed as null.
    const auto parse = [&](std::string line) {
        CSFileCommandline(line.data(), &level, &p, &rate, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr);
        return std::tuple(level, p, rate);
    };
    EXPECT_EQ(parse("a.wav"), std::tuple(104u, 0u, 0u));
    EXPECT_EQ(parse("/r8000 /p /l45"), std::tuple(45u, 1u, 8000u));
}

TEST_F(CSFileTest, LevelAndFormatChooseTheForm) {
    struct Case {
        SoundFormat format;
        uint32_t level;
        bool encoder;
        uint32_t quality, mask, threshold;
    };
    // Quality is the level's last two digits, so 104 gives 4 and 255 gives 55. The encoder appears
    // only from level 100 on and needs 16 bits and at least 16000 Hz: 15999 Hz or 8 bits fall back
    // to deltas with the same quality. The mask and threshold are set in either case.
    for (const Case& c : {Case{{16000, 16, 1}, 104, true, 4, 0xFFFF, 1},
                          {{15999, 16, 1}, 104, false, 4, 0xFFFF, 1},
                          {{22050, 8, 1}, 104, false, 4, 0xFF, 0},
                          {{44100, 16, 2}, 255, true, 55, 0xFF80, 192},
                          {{44100, 16, 2}, 45, false, 45, 0xFFC0, 96},
                          {{44100, 8, 2}, 99, false, 99, 0xE0, 31}}) {
        writeFile("a.wav", wavFile(c.format, Bytes(4)));
        const Writer writer("a.wav", {.level = c.level});
        ASSERT_TRUE(writer);
        EXPECT_EQ(
            std::tuple(writer->encoder != nullptr, writer->quality, writer->deltaMask, writer->threshold),
            std::tuple(c.encoder, c.quality, c.mask, c.threshold));
    }
    EXPECT_FALSE(Writer("missing.wav", {}));
}

TEST_F(CSFileTest, RawBlocks) {
    writeText("ten.pcm", "0123456789");
    // In the raw format bit 0 means stereo, bit 1 means 16 bits, and the rate starts at bit 3. The
    // requested 5000 ms do not lengthen the ten bytes. The block is 4 bytes of length, which
    // counts itself, then 10 of sound and 2 of padding, 16 in all.
    Writer ten("ten.pcm", {.level = 104, .lengthMs = 5000, .rawFormat = 22050 << 3 | 2});
    EXPECT_EQ(ten.writeBlocks(100),
              (std::vector<Bytes>{{16, 0, 0, 0, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0}}));
    EXPECT_EQ(ten->totalSampleBytes, 10u);

    const Bytes pcm = randomBytes(2400, 1);
    writeFile("a.pcm", pcm);
    // 1001 is no whole number of 4-byte frames, so the first block carries 1000 bytes behind its
    // length, and 2400 bytes make three blocks.
    const std::vector<Bytes> blocks = Writer("a.pcm", {.rawFormat = 8000 << 3 | 3}).writeBlocks(1001);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].size(), 1004u);
    EXPECT_EQ(playedBack(blocks, {8000, 16, 2}, Raw), pcm);
}

TEST_F(CSFileTest, BlockOfOneFrameHasEmptyTrees) {
    // The second word is the unpacked size, 4. The seven leading bits push the sample bytes up by
    // seven, so 8, 6, 4, 2 show up halved as 4, 3, 2, 1 in the following bytes. These 39 bits fill
    // five bytes, padded to eight.
    writeFile("a.wav", wavFile({8000, 16, 2}, {2, 4, 6, 8}));
    // Three header bits, four trees of one bit, and the frame's bytes backwards.
    EXPECT_EQ(Writer("a.wav", {}).writeBlocks(100),
              (std::vector<Bytes>{{16, 0, 0, 0, 4, 0, 0, 0, 7, 4, 3, 2, 1, 0, 0, 0}}));
}

TEST_F(CSFileTest, DeltasStayWithinTheThreshold) {
    // 4004 divides by 4, the largest frame here, so every format gets whole frames.
    const Bytes pcm = randomBytes(4004, 2);
    for (const SoundFormat format : AllFormats) {
        writeFile("a.wav", wavFile(format, pcm));
        for (const uint32_t level : {0, 10, 37, 45, 99}) {
            SCOPED_TRACE(testing::Message() << format.bits << " x " << format.channels << " at " << level);
            Writer writer("a.wav", {.level = level});
            const Bytes decoded = playedBack(writer.writeBlocks(2000), format, Deltas);
            ASSERT_EQ(decoded.size(), pcm.size());
            const int error = largestError(pcm, decoded, format.bits);
            EXPECT_LE(error, int(writer->threshold));
            // Only level 0 is lossless; the other levels must really lose something, or the
            // threshold would go untested.
            EXPECT_EQ(error == 0, level == 0);
        }
    }
}

TEST_F(CSFileTest, LeadInLengthLoopAndRepeat) {
    // A byte is a millisecond, and a dot silence.
    writeFile("a.wav", wavFile({1000, 8, 1}, {'a', 'b', 'c', 'd', 'e'}));
    writeFile("empty.wav", wavFile({1000, 8, 1}, {}));
    writeText("a.pcm", "abcde");
    constexpr uint32_t RawMono1000 = 1000 << 3;
    // Without a length the source's own length holds, so a lead-in pushes the end out. A looped
    // source has its lead-in once and returns to the start position, not to the beginning: from 3
    // it plays dedede. Repeating starts the whole timeline again, with lead-in and trailing
    // silence. An empty source yields silence if a length is given and otherwise no blocks, even
    // when looped and repeated.
    const std::tuple<const char*, WriterSettings, std::string> cases[] = {
        {"a", {.leadInMs = 2}, "..abc"},
        {"a", {.leadInMs = 2, .lengthMs = 10}, "..abcde..."},
        {"a", {.leadInMs = 9, .lengthMs = 6}, "......"},
        {"a", {.loopSource = true, .leadInMs = 1, .lengthMs = 13}, ".abcdeabcdeab"},
        {"a", {.loopSource = true, .lengthMs = 7, .start = 3}, "dededed"},
        {"a", {.repeat = true}, "abcdeabcdeabcdea"},
        {"a", {.repeat = true, .leadInMs = 1, .lengthMs = 3}, ".ab.ab.ab.ab.ab."},
        {"a", {.repeat = true, .lengthMs = 7}, "abcde..abcde..ab"},
        {"empty", {.loopSource = true, .lengthMs = 5}, "....."},
        {"empty", {.loopSource = true, .repeat = true}, ""},
        // Headerless sound keeps its own length, so a lead-in cuts its end off. A raw block's padding is
        // heard.
        {"a.pcm", {.leadInMs = 2, .lengthMs = 10, .rawFormat = RawMono1000}, "..abc___"},
        {"a.pcm", {.loopSource = true, .lengthMs = 7, .rawFormat = RawMono1000}, "abcde___"},
        {"a.pcm", {.repeat = true, .leadInMs = 1, .rawFormat = RawMono1000}, ".abcd.abcd.abcd."},
    };
    for (const auto& [name, settings, expected] : cases) {
        SCOPED_TRACE(name + std::string(" ") + expected);
        // The name has no extension, so a.wav is found by default. The second 4 limits the number
        // of blocks, as a repeating sound would never end; the longest results are therefore 16
        // bytes.
        const std::vector<Bytes> blocks = Writer(name, settings).writeBlocks(4, 4);
        const Coding coding = settings.rawFormat ? Raw : Deltas;
        Bytes heard = blocks.empty() ? Bytes() : playedBack(blocks, {1000, 8, 1}, coding);
        // Silence in 8-bit sound is 0x80, while block padding is 0, so the two can be told apart.
        std::ranges::replace(heard, 0x80, '.');
        std::ranges::replace(heard, 0, '_');
        EXPECT_EQ(std::string(heard.begin(), heard.end()), expected);
    }
}

TEST_F(CSFileTest, TimesRoundUpToFramesAndDoNotWrap) {
    writeFile("a.wav", wavFile({22050, 16, 2}, Bytes(8)));
    const Writer writer("a.wav", {.leadInMs = 5, .lengthMs = 0xFFFFFFFF});
    // 5 ms at 22050 Hz are 110.25 frames, rounded up to 111, and 111 times 4 bytes is 444. The
    // huge length is held at the largest multiple of 4 that 32 bits can take.
    EXPECT_EQ(writer->leadIn, 444u);
    EXPECT_EQ(writer->length, 0xFFFFFFFCu);
}

TEST_F(CSFileTest, EncoderMeetsTheReferenceFigures) {
    const SoundFormat format = {44100, 16, 1};
    const Samples source = twoTones(format, 44100);
    writeFile("a.wav", wavFile(format, bytesOf(source)));
    for (const auto& [level, decibels, bytes] :
         {std::tuple{100u, 24.8, 12412}, {104u, 17.3, 4776}, {204u, 17.6, 6260}}) {
        Writer writer("a.wav", {.level = level});
        const std::vector<Bytes> blocks = writer.writeBlocks(16000);
        const Samples decoded = samplesOf(playedBack(blocks, format, level < 200 ? Dct : Fft));
        EXPECT_NEAR(signalToNoise(source, decoded), decibels, 0.5) << level;
        // Each compressed block begins with two 4-byte words, its length and its unpacked size.
        // Without them the figure does not depend on how many blocks were cut.
        EXPECT_NEAR(double(writer->totalBytes - 8 * blocks.size()), bytes, 0.05 * bytes) << level;
    }
}

TEST_F(CSFileTest, EncoderAccountsForTheWholeLength) {
    for (const SoundFormat format : {SoundFormat{16000, 16, 1}, {22050, 16, 2}, {44100, 16, 2}}) {
        const size_t frame = format.rate >= 44100 ? 2048 : format.rate >= 22050 ? 1024 : 512;
        // Neighbouring frames overlap by a sixteenth. At 44100 Hz a frame of 2048 advances by
        // 1920, so two frames cover 3968 and one more sample needs a third. The 20 extra samples
        // below stay inside even the smallest overlap, 32.
        const size_t advance = frame / 16 * 15;
        // The sound ends with a frame's new part, inside its overlap, with it, and just after it.
        for (const size_t frames : {2 * advance, 2 * advance + 20, advance + frame, advance + frame + 1}) {
            for (const uint32_t level : {100, 200}) {
                SCOPED_TRACE(testing::Message() << frames << " at " << format.rate << ", level " << level);
                // FFT coding moves the channels' difference to the top of the spectrum, where it is dropped.
                const Samples source = twoTones(format, frames, level < 200 ? 0.7 : 1);
                writeFile("a.wav", wavFile(format, bytesOf(source)));
                Writer writer("a.wav", {.level = level});
                const Samples decoded =
                    samplesOf(playedBack(writer.writeBlocks(4), format, level < 200 ? Dct : Fft));
                EXPECT_EQ(writer->totalSampleBytes, source.size() * 2);
                ASSERT_GE(decoded.size(), source.size());
                EXPECT_GT(signalToNoise(source, decoded), 15);
                // Judges the last samples alone, since their loss would hardly show in the ratio
                // over the whole sound.
                EXPECT_GT(signalToNoise(source, decoded, source.size() - 20), 3) << "the end is missing";
            }
        }
    }
}

TEST_F(CSFileTest, EncoderKeepsToTheTimeline) {
    // A quarter of a second, with a millisecond of 16 samples.
    const SoundFormat format = {16000, 16, 1};
    const Samples source = twoTones(format, 4000);
    writeFile("a.wav", wavFile(format, bytesOf(source)));
    const auto silence = [](size_t ms) { return Samples(16 * ms); };
    const auto part = [&](size_t ms) { return Samples(source.begin(), source.begin() + 16 * ms); };
    const auto join = [](std::initializer_list<Samples> pieces) {
        Samples all;
        for (const Samples& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
        return all;
    };
    const std::tuple<WriterSettings, Samples> cases[] = {
        {{.leadInMs = 100}, join({silence(100), part(150)})},
        {{.leadInMs = 50, .lengthMs = 350}, join({silence(50), source, silence(50)})},
        {{.loopSource = true, .lengthMs = 400}, join({source, part(150)})},
        {{.repeat = true, .leadInMs = 30, .lengthMs = 120},
         join({silence(30), part(90), silence(30), part(90), silence(30), part(90)})},
    };
    for (auto [settings, expected] : cases) {
        SCOPED_TRACE(testing::Message() << expected.size() << " samples");
        // At 16000 Hz and 16 bits this level selects the DCT encoder, which the movie below relies
        // on.
        settings.level = 104;
        Writer writer("a.wav", settings);
        // A repeating sound has no end of its own and is stopped after four blocks; the others
        // finish long before 1000. For the same reason the total is compared only when nothing
        // repeats.
        const std::vector<Bytes> blocks = writer.writeBlocks(3000, settings.repeat ? 4 : 1000);
        const Samples decoded = samplesOf(playedBack(blocks, format, Dct));
        if (!settings.repeat) {
            EXPECT_EQ(writer->totalSampleBytes, expected.size() * 2);
        }
        ASSERT_GE(decoded.size(), expected.size());
        EXPECT_GT(signalToNoise(expected, decoded), 12);
    }
}

TEST_F(CSFileTest, EncoderTakesExtremeSounds) {
    const SoundFormat format = {44100, 16, 2};
    for (const Bytes& pcm :
         {Bytes(20000), bytesOf(Samples(10000, -32768)), randomBytes(20000, 3), Bytes{1, 2, 3, 4}}) {
        writeFile("a.wav", wavFile(format, pcm));
        for (const uint32_t level : {100, 199, 200}) {
            Writer writer("a.wav", {.level = level});
            const Bytes decoded = playedBack(writer.writeBlocks(8000), format, level < 200 ? Dct : Fft);
            EXPECT_EQ(writer->totalSampleBytes, pcm.size());
            // Picks out silence and the constant -32768, whose low bytes are zero in both
            // channels. Noise and the single frame only have to be accounted for in full, with no
            // bound on their error.
            const bool isSteady = pcm[0] == 0 && pcm[2] == 0;
            if (isSteady) {
                EXPECT_LE(largestError(pcm, decoded, 16), 1) << level;
            }
        }
    }
}

}  // namespace
}  // namespace test
