/*
 * Decodes hand-made and random chunks and compares the samples, the returned size and the bytes
 * behind the destination. A frame of constant blocks makes the expected output simple enough to
 * write down, including the overlap between successive blocks.
 */
#include "audio/decoder.h"

#include <algorithm>

#include "audio/block_writer.h"
#include "core/memory.h"
#include "support/sound.h"

namespace zor::audio {
namespace {

using test::Bytes;
using test::Samples;

constexpr u32 Rate = 8000;
constexpr u32 Length = 512;
// Blocks overlap by 512 - 480 = 32 samples.
constexpr u32 Advance = 480;

// A DCT frame whose blocks each hold one level throughout.
Bytes steadyFrame(std::initializer_list<float> levels) {
    Bytes frame(1000);
    BitWriter bits(frame.data());
    bits.put(0, 2);
    for (const float level : levels) {
        AcePackFloat29(bits, level * 11.313708f);  // the square root of Length, halved
        // After the first two coefficients, the band values and the other 510 coefficients are all
        // zero, which leaves a constant.
        AcePackFloat29(bits, 0);
        for (u32 band = 0; band < 18; band++) bits.put(0, 8);
        AceWriteRuns(bits, Samples(Length - 2));
    }
    frame.resize(bits.finish() - frame.data());
    return frame;
}

class AudioDecoding : public testing::Test {
protected:
    Samples decode(const Bytes& coded, u32 samples) {
        // The filler makes bytes that the decoder leaves unwritten show up as wrong samples.
        Bytes pcm(samples * 2, 0xEE);
        EXPECT_EQ(AudioDecodeChunk(*decoder, coded, samples * 2, pcm), pcm.size());
        return test::samplesOf(pcm);
    }

    // Its work areas want 16-byte alignment, which new does not give on every target.
    const Owned<AudioDecoder> decoder = allocateRecord<AudioDecoder>("decoder test");
};

TEST_F(AudioDecoding, EmptyDataIsSilentAndKeepsTheTail) {
    AudioDecoderOpen(*decoder, Rate, 1, Coding::Dct);
    EXPECT_EQ(decode(steadyFrame({320}), Advance), Samples(Advance, 320));
    EXPECT_EQ(decode({}, Advance), Samples(Advance, 0));

    Samples fade(Advance, 0);
    // The tail of the first frame outlives the empty chunk and fades out over the overlap, by 320
    // / 32 = 10 per sample.
    for (int i = 0; i < 32; i++) fade[i] = i16(320 - 10 * i);
    EXPECT_EQ(decode(steadyFrame({0}), Advance), fade);
}

TEST_F(AudioDecoding, OnlyTheBlockThatRunsOutIsSilent) {
    AudioDecoderOpen(*decoder, Rate, 2, Coding::Dct);
    Bytes frame = steadyFrame({-100, 200});
    frame.resize(frame.size() - 4);
    // The cut hits the second channel's block, so its interleaved samples are 0 while the first
    // channel still plays.
    EXPECT_EQ(decode(frame, 4), (Samples{-100, 0, -100, 0}));
}

TEST_F(AudioDecoding, NoCountWritesPastTheDestination) {
    for (const u32 rate : {0u, 1u, 44100u, 0xFFFFFFu}) {
        for (const SampleSize size : {SampleSize::Bits8, SampleSize::Bits16}) {
            AudioDecoderOpen(*decoder, rate, 2, Coding::Fft);
            // The destination is one byte shorter than the buffer, and that last byte must keep
            // its filler. The odd length also ends in the middle of a 16-bit sample.
            Bytes pcm(9002, 0xEE);
            EXPECT_EQ(AudioDecodeChunk(*decoder, test::randomBytes(9000, rate), 0xFFFFFFFF,
                                       {pcm.data(), 9001}, size),
                      9001u);
            EXPECT_EQ(pcm.back(), 0xEE);
        }
    }
}

}  // namespace
}  // namespace zor::audio
