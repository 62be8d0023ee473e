/*
 * Turns coded sound back into 16-bit or 8-bit samples. AudioDecodeChunk takes frame after frame
 * from the coded bytes; each is read block by block, scaled, inverse-transformed, rounded to 16
 * bits and faded in from the tail that the frame before left in the decoder. Frames must therefore
 * be decoded in stream order, and AudioDecoderOpen must come first, since it sets the layout and
 * the fade state.
 */
#include "audio/decoder.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "audio/transforms.h"
#include "core/bit_reader.h"

namespace zor::audio {
namespace {

// The inverse of AcePackFloat29: a mantissa of 0.6875 with exponent 3 gives 5.5.
float readLeadingCoefficient(BitReader& bits) {
    const u32 exponent = bits.read(ExponentBits);
    const float magnitude = float(bits.read(MantissaBits)) / (1 << MantissaBits) * float(1u << exponent);
    return bits.readBit() ? -magnitude : magnitude;
}

// The quantised coefficients that follow the leading ones; those in runs of width 0 are left as they are.
void readRuns(BitReader& reader, u32 length, float* coefficients) {
    BitReader bits = reader;
    for (u32 k = LeadingCoefficients; k < length;) {
        const u32 groups = bits.readBit() ? AudioRunLengths[bits.read(RunCodeBits)] : 1;
        const u32 end = std::min(k + groups * GroupSize, length);
        const u32 width = bits.read(WidthBits);
        for (; width != 0 && k < end; k++) {
            const u32 word = bits.peekWord();
            const i32 magnitude = i32(word & ((1u << width) - 1));
            const i32 negative = i32(word >> width & 1);
            // Negates without a branch: for magnitude 5 with the sign set, (5 ^ -1) + 1 is -5.
            coefficients[k] = float((magnitude ^ -negative) + negative);
            bits.skip(width + (magnitude != 0));  // 0 has no sign
        }
        // A run of width 0 carries no values, so only this line moves past it.
        k = end;
    }
    reader = bits;
}

void readBlock(BitReader& bits, const FrameLayout& layout, float* coefficients) {
    float leading[LeadingCoefficients];
    for (float& coefficient : leading) coefficient = readLeadingCoefficient(bits);

    float steps[MaxBands];
    for (u32 band = 0; band < layout.bands; band++) {
        steps[band] = AudioQuantSteps[std::min(bits.read(StepIndexBits), StepCount - 1)];
    }

    std::fill_n(coefficients, layout.length, 0.0f);
    readRuns(bits, layout.length, coefficients);
    for (u32 band = 0; band < layout.bands; band++) {
        for (u32 k = layout.bandStarts[band]; k < layout.bandStarts[band + 1]; k += 2) {
            coefficients[k] *= steps[band];
            coefficients[k + 1] *= steps[band];
        }
    }
    // This comes last because the leading coefficients are not quantised and must escape the
    // multiplication by the band steps.
    std::ranges::copy(leading, coefficients);
}

// Rounds to nearest, ties to even. A value beyond 32 bits comes out as the lowest, which is wrong only for a
// positive one; the packing to 16 bits clamps the rest.
inline __m128i rounded(const float* signal, __m128 scale) {
    return _mm_cvtps_epi32(_mm_min_ps(_mm_load_ps(signal) * scale, _mm_set1_ps(INT16_MAX)));
}

void convertToSamples(const FrameLayout& layout, const float* signal, i16* samples) {
    const __m128 scale = _mm_set1_ps(float(2 / std::sqrt(double(layout.length))));
    auto* out = reinterpret_cast<__m128i*>(samples);
    if (layout.blocks == 1) {
        for (u32 i = 0; i < layout.length; i += 8) {
            *out++ = _mm_packs_epi32(rounded(signal + i, scale), rounded(signal + i + 4, scale));
        }
        return;
    }
    // Here each channel has its own block; unpacking interleaves them as left 0, right 0, left 1,
    // right 1 and so on.
    for (u32 i = 0; i < layout.length; i += 4) {
        const __m128i left = rounded(signal + i, scale);
        const __m128i right = rounded(signal + layout.length + i, scale);
        *out++ = _mm_packs_epi32(_mm_unpacklo_epi32(left, right), _mm_unpackhi_epi32(left, right));
    }
}

// count must be a power of two, as the shift stands for dividing by it. With count 64, tail 100
// and sample 200, index 16 gives 100 + (100 * 16 >> 6) = 125.
void crossFade(const i16* tail, i16* samples, u32 count) {
    const int shift = std::countr_zero(count);
    for (u32 i = 0; i < count; i++) samples[i] = i16(tail[i] + ((samples[i] - tail[i]) * i32(i) >> shift));
}

// Decodes the frame at the start of coded into decoder.samples and returns the bytes that it takes.
u32 AudioDecodeFrame(AudioDecoder& decoder, ByteSpan coded) {
    const FrameLayout& layout = decoder.layout;
    const bool fadesIn = !std::exchange(decoder.first, false);
    const bool isDct = layout.coding == Coding::Dct;
    if (isDct && coded.empty()) {
        std::fill_n(decoder.samples, layout.frameSamples(), 0);
        return 0;
    }

    BitReader bits(coded);
    if (isDct) bits.skip(DctPrefixBits);
    for (u32 block = 0; block < layout.blocks; block++) {
        float* values = decoder.signal + block * layout.length;
        readBlock(bits, layout, values);
        // A block that ran past the data is silenced instead of transformed, as part of what was
        // read is not real data.
        if (bits.overrun()) {
            std::fill_n(values, layout.length, 0.0f);
        } else {
            (isDct ? AudioInverseDct : AudioInverseRealFft)(layout.length, values, decoder.scratch);
        }
    }
    convertToSamples(layout, decoder.signal, decoder.samples);

    const u32 overlap = layout.overlapSamples();
    if (fadesIn) crossFade(decoder.tail, decoder.samples, overlap);
    // Keeps the frame's last samples, which the next frame blends into its first ones.
    std::copy_n(decoder.samples + layout.frameSamples() - overlap, overlap, decoder.tail);

    bits.alignToWord();
    // The aligned position may lie past the data; the limit keeps the subspan in AudioDecodeChunk
    // valid.
    return u32(std::min<size_t>(bits.position() / 8, coded.size()));
}

}  // namespace

void AudioDecoderOpen(AudioDecoder& decoder, u32 rate, u32 channels, Coding coding) {
    decoder.layout = FrameLayout(rate, channels, coding);
    AudioDecoderRestart(decoder);
}

void AudioDecoderRestart(AudioDecoder& decoder) {
    decoder.first = true;
    // An empty DCT frame clears first without storing a tail. After a restart the frame that
    // follows it then fades in from these zeros, not from old sound.
    std::ranges::fill(decoder.tail, 0);
}

u32 AudioDecodeChunk(AudioDecoder& decoder, ByteSpan coded, u32 count, std::span<u8> dest, SampleSize size) {
    const u32 divisor = size == SampleSize::Bits8 ? 2 : 1;
    const u32 total = u32(std::min<size_t>(count / divisor, dest.size()));
    for (u32 done = 0; done < total;) {
        coded = coded.subspan(AudioDecodeFrame(decoder, coded));
        const u32 bytes = std::min(decoder.layout.advanceBytes() / divisor, total - done);
        u8* out = dest.data() + done;
        if (size == SampleSize::Bits16) {
            std::memcpy(out, decoder.samples, bytes);
        } else {
            // -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
            for (u32 i = 0; i < bytes; i++) out[i] = u8((decoder.samples[i] >> 8) + 128);
        }
        done += bytes;
    }
    return total;
}

}  // namespace zor::audio
