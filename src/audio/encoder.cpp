/*
 * Turns gathered 16-bit samples into packed frames. AudioEncoderOpen lays out the buffers and
 * works out the thresholds of hearing; the caller then alternates between filling room() and
 * calling AudioEncode. Each block is transformed twice: a tapered FFT feeds the hearing model,
 * then an untapered transform in the layout's coding yields the coefficients that are quantized
 * and written. Both transforms work in encoder.values and encoder.scratch, while the model's
 * history lasts from frame to frame, so frames have to be encoded in playing order.
 */
#include "audio/encoder.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "audio/block_writer.h"
#include "audio/quantize.h"
#include "audio/transforms.h"
#include "core/popmal.h"

namespace zor::audio {
namespace {

constexpr u32 TaperShare = 32;
constexpr float StepDecibels = 0.664f;

void computeThresholds(AudioEncoder& encoder, u32 interleavedChannels) {
    const FrameLayout& layout = encoder.layout;
    for (u32 band = 0; band < layout.bands; band++) {
        // A finite start keeps the minimum finite although coefficient 0, at 0 Hz, has an infinite
        // threshold.
        float lowest = 1000;
        for (u32 i = layout.bandStarts[band]; i < layout.bandStarts[band + 1]; i++) {
            const u32 hertz = u32(u64{i} * layout.nyquist / layout.length);
            const float threshold = hearingThreshold(float(hertz) * 0.001f / float(interleavedChannels));
            encoder.audible[i] = std::pow(10.0f, threshold / 10);
            lowest = std::min(lowest, threshold);
        }
        encoder.bandThresholds[band] = lowest;
    }
}

// A short frame goes on with its last sample.
void loadBlock(AudioEncoder& encoder, u32 block) {
    float* values = encoder.values;
    const FrameLayout& layout = encoder.layout;
    const u32 stride = layout.blocks * 2;
    const u32 count = encoder.heldBytes / stride;
    const u8* sample = encoder.input + block * 2;
    for (u32 i = 0; i < count; i++, sample += stride) values[i] = loadLe<i16>(sample);
    std::fill(values + count, values + layout.length, values[count - 1]);
}

// Fades both ends, so that the cut does not smear the spectrum.
void taper(float* values, u32 length) {
    // With 2048 values the ramp is 64 long; position 16 gives t = 0.25 and a factor of 0.1875 -
    // 0.03125 = 0.15625.
    const u32 ramp = length / TaperShare;
    const auto fade = [&](float& value, u32 position) {
        const float t = float(position) / float(ramp);
        value *= 3 * t * t - 2 * t * t * t;
        if (std::abs(value) <= 0.001f) value = 0;
    };
    for (u32 i = 0; i < ramp; i++) {
        fade(values[i], i);
        fade(values[length - ramp + i], ramp - i);
    }
}

void transform(AudioEncoder& encoder, Coding coding) {
    const u32 length = encoder.layout.length;
    float* values = encoder.values;
    if (coding == Coding::Dct) {
        AceDct(length, values, encoder.scratch);
        // AudioInverseDct doubles this coefficient again.
        values[0] *= 0.5f;
    } else {
        AceRealFft(length, values, encoder.scratch);
    }
    const float scale = float(1 / std::sqrt(double(length)));
    for (u32 i = 0; i < length; i += 4) _mm_store_ps(values + i, _mm_load_ps(values + i) * scale);
}

BandValues analyseBlock(AudioEncoder& encoder, u32 block, u32 quality) {
    const FrameLayout& layout = encoder.layout;
    loadBlock(encoder, block);
    taper(encoder.values, layout.length);
    transform(encoder, Coding::Fft);
    // A history entry serves four bins, which are eight values, so with 2048 values block 1 starts
    // at entry 256 and the blocks keep separate pasts.
    return AcePsychoModel(layout, encoder.values, encoder.scratch,
                          encoder.history + block * layout.length / 8, encoder.thresholdOffset,
                          float(quality));
}

// No step need be finer than what can be heard.
u32 raisedToThreshold(u32 stepIndex, float threshold) {
    if (threshold <= float(stepIndex) * StepDecibels) return stepIndex;
    // Multiplying by 1.5060241 divides by StepDecibels, and 0.3319 is about half a step, so this
    // rounds to the nearest index: a threshold of 10 dB gives 15.56, hence 15, which stands for
    // 9.96 dB.
    return std::min(u32((threshold + 0.3319f) * 1.5060241f), StepCount - 1);
}

void encodeBlock(AudioEncoder& encoder, u32 block, u32 quality, BitWriter& bits) {
    const FrameLayout& layout = encoder.layout;
    const BandValues ratios = analyseBlock(encoder, block, quality);
    // The analysis has overwritten values with its tapered spectrum, so the samples are loaded
    // afresh.
    loadBlock(encoder, block);
    transform(encoder, layout.coding);
    for (u32 i = 0; i < LeadingCoefficients; i++) AcePackFloat29(bits, encoder.values[i]);

    // Above the low bands, each degree of quality raises the threshold of hearing by 10 dB.
    const float tolerance = std::pow(10.0f, float(quality));
    for (u32 band = 0; band < layout.bands; band++) {
        const u32 start = layout.bandStarts[band];
        const std::span<const float> values(encoder.values + start, layout.bandStarts[band + 1] - start);
        const u32 stepIndex = raisedToThreshold(AceChooseQuant(values, ratios[band]),
                                                encoder.bandThresholds[band] + float(quality));
        bits.put(stepIndex, StepIndexBits);
        // From quality 39 up, tolerance overflows to infinity, and the bands from LowBands on
        // become all zeros.
        AceQuantize(values, stepIndex, encoder.audible + start, band < LowBands ? 1 : tolerance,
                    encoder.quantized + start);
    }
    // The first two coefficients were already written as floats; band 0 quantizes them too, but
    // those integers are left out here.
    AceWriteRuns(bits, {encoder.quantized + LeadingCoefficients, encoder.quantized + layout.length});
}

ByteSpan AudioEncodeFrame(AudioEncoder& encoder, u32 quality) {
    BitWriter bits(encoder.output);
    if (encoder.layout.coding == Coding::Dct) bits.put(0, DctPrefixBits);
    for (u32 block = 0; block < encoder.layout.blocks; block++) encodeBlock(encoder, block, quality, bits);
    return {encoder.output, bits.finish()};
}

}  // namespace

Owned<AudioEncoder> AudioEncoderOpen(u32 rate, u32 channels, Coding coding) {
    AudioEncoder fields{};
    const FrameLayout& layout = fields.layout = FrameLayout(rate, channels, coding);
    PopmalPieces<7> pieces;
    popmalAdd(pieces, layout.length * sizeof(float), &fields.audible);
    popmalAdd(pieces, layout.frameSamples() / 8 * sizeof(BinHistory), &fields.history);
    popmalAdd(pieces, layout.frameBytes(), &fields.input);
    popmalAdd(pieces, layout.frameBytes() * 3 / 2, &fields.output);  // a value takes less than 17 bits
    popmalAdd(pieces, layout.length * sizeof(float), &fields.values);
    popmalAdd(pieces, layout.length * sizeof(float), &fields.scratch);
    popmalAdd(pieces, layout.length * sizeof(i16), &fields.quantized);
    // The pieces refer to the local fields, so the copy below is what gives the record its buffer
    // addresses. It has to precede computeThresholds, which writes through encoder.audible.
    Owned<AudioEncoder> encoder = popmalRecord<AudioEncoder>(pieces, "veskace");
    if (!encoder) return nullptr;

    *encoder = fields;
    const u32 interleavedChannels = channels / layout.blocks;
    // Interleaved stereo gets 24 dB; mono, or stereo with a block per channel, gets 12.
    encoder->thresholdOffset = 12 * float(interleavedChannels);
    computeThresholds(*encoder, interleavedChannels);
    return encoder;
}

EncodedFrame AudioEncode(AudioEncoder& encoder, u32 newBytes, u32 quality) {
    encoder.heldBytes += newBytes;
    if (encoder.heldBytes == 0) return {};
    const EncodedFrame frame = {AudioEncodeFrame(encoder, quality),
                                std::min(encoder.layout.advanceBytes(), encoder.heldBytes)};
    encoder.heldBytes -= frame.consumed;
    // What stays is at most the overlap, a sixteenth of the frame, so source and target cannot
    // meet. For mono at 44100 Hz a full frame of 4096 bytes consumes 3840 and keeps 256; a call
    // with 0 new bytes then codes those and leaves nothing.
    std::memcpy(encoder.input, encoder.input + frame.consumed, encoder.heldBytes);
    return frame;
}

}  // namespace zor::audio
