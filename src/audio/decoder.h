// The decoder of transform-coded sound, for the tracks of Vesk and Glint movies.
#pragma once

#include "audio/format.h"
#include "core/bytes.h"

namespace zor::audio {

// One for each track, since a frame fades in from the end of the one before it. With its work areas it is
// about 45 KB: a member of a record or a block of its own, not for the stack. It owns nothing.
struct AudioDecoder {
    FrameLayout layout;
    bool first;  // no frame has been decoded yet

    alignas(16) i16 tail[MaxFrameSamples / OverlapShare];
    alignas(16) i16 samples[MaxFrameSamples];
    alignas(16) float signal[MaxFrameSamples];
    alignas(16) float scratch[MaxFrameSamples];
};

// Sets the decoder up for any rate and for 1 or 2 channels.
void AudioDecoderOpen(AudioDecoder& decoder, u32 rate, u32 channels, Coding coding);

// Forgets the frames decoded so far, as at open: the next frame does not fade in from the one before.
void AudioDecoderRestart(AudioDecoder& decoder);

enum class SampleSize {
    Bits16,
    Bits8,  // each sample narrowed to its high byte, unsigned
};

// Decodes frames from coded until they have given count bytes of 16-bit samples, or dest is full; what the
// last frame gives beyond that is lost, so a caller that wants whole frames rounds count up to a multiple of
// layout.advanceBytes(). Returns the bytes written: count, or half of it for 8 bits, but at most dest's size.
// Reads and writes nothing outside the two spans; frames for which the data has run out are silent.
u32 AudioDecodeChunk(AudioDecoder& decoder, ByteSpan coded, u32 count, std::span<u8> dest,
                     SampleSize size = SampleSize::Bits16);

}  // namespace zor::audio
