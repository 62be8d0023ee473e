// A sound chunk is its length and then the samples, or the number of decoded bytes and the coded data.
#include <algorithm>

#include "glint/allocation.h"
#include "glint/movie.h"

namespace zor {
namespace {

using namespace glint;

// It is all or nothing: samples that don't fit the room are refused with 0, not cut short.
u32 copyRaw(ByteSpan samples, std::span<u8> room) {
    if (samples.size() > room.size()) return 0;
    std::ranges::copy(samples, room.begin());
    return u32(samples.size());
}

u32 decodeDeltas(Movie& movie, u32 track, ByteSpan coded, std::span<u8> out) {
    // The trees are made on the first chunk that needs them and then stay with the movie, so later
    // calls for other tracks reuse them.
    if (!movie.deltaTrees) movie.deltaTrees = allocateRecord<DeltaTrees>(BufferTag);
    if (!movie.deltaTrees) return 0;
    return GlintDecodeAudio(coded, movie.header.audio[track], *movie.deltaTrees, out) ? u32(out.size()) : 0;
}

// Gives whole audio frames, so up to one frame more than count.
u32 decodeTransformed(Movie& movie, u32 track, ByteSpan coded, u32 count, std::span<u8> room) {
    // This is a reference to the track's slot, so a decoder made below is kept for the track's
    // later chunks and opened just once.
    Owned<audio::AudioDecoder>& decoder = movie.audioDecoder[track];
    if (!decoder) {
        decoder = allocateRecord<audio::AudioDecoder>(BufferTag);
        if (!decoder) return 0;
        const GlintAudioWord word = movie.header.audio[track];
        const audio::Coding coding = word.has(GlintAudioWord::Dct) ? audio::Coding::Dct : audio::Coding::Fft;
        audio::AudioDecoderOpen(*decoder, word.rate(), word.channels(), coding);
    }
    // The decoder is asked for whole frames. If a frame advances by 4096 bytes, a count of 5000
    // becomes 8192, and the room must hold all of that, not just the count.
    const CheckedSize whole = CheckedSize(count).alignedUp(decoder->layout.advanceBytes());
    if (!whole.valid() || whole.value() > room.size()) return 0;
    return audio::AudioDecodeChunk(*decoder, coded, whole.value(), room);
}

u32 readChunk(Movie& movie, u32 track, std::span<u8> room) {
    const GlintAudioWord word = movie.header.audio[track];
    ByteReader chunk(movie.audioChunk[track]);
    const u32 length = chunk.le32();
    // The length includes its own four bytes, so 1004 means 1000 bytes of samples. A length below
    // 4 would wrap in the subtraction.
    if (!word.has(GlintAudioWord::Compressed)) return length < 4 ? 0 : copyRaw(chunk.take(length - 4), room);

    const u32 count = chunk.le32();
    // A compressed chunk's length covers two words, hence the 8. The count must fit the room,
    // because room.first(count) below requires it.
    if (length < 8 || count == 0 || count > room.size()) return 0;
    if (word.has(GlintAudioWord::Dct | GlintAudioWord::Fft)) {
        return decodeTransformed(movie, track, chunk.rest(), count, room);
    }
    return decodeDeltas(movie, track, chunk.rest(), room.first(count));
}

}  // namespace

u32 glintTrackAudioSize(u32 track, const GlintInstance* instance) {
    const GlintAudioWord word = instance->header.audio[track];
    if (instance->readError) return 0;
    ByteReader chunk(recordOf<Movie>(instance)->audioChunk[track]);
    const u32 length = chunk.le32();
    if (!word.has(GlintAudioWord::Compressed)) return std::max(length, 4u) - 4;
    const bool inFrames = word.has(GlintAudioWord::Dct | GlintAudioWord::Fft);
    // The extra leaves space for decodeTransformed to round up to whole frames. A room of just the
    // decoded count could be refused there.
    return (CheckedSize(chunk.le32()) + (inFrames ? audio::MaxFrameSamples * 2 : 0)).value();
}

u32 GlintReadTrackAudio(u32 trackBit, GlintInstance* instance, std::span<u8> room) {
    if (!instance || instance->readError) return 0;
    for (u32 track = 0; track < GlintTrackCount; track++) {
        // If several bits are set, the lowest track wins and the others are not read.
        if (trackBit & glintTrackBit(track)) return readChunk(*recordOf<Movie>(instance), track, room);
    }
    return 0;
}

void GlintRestartTrackAudio(GlintInstance* instance) {
    for (Owned<audio::AudioDecoder>& decoder : recordOf<Movie>(instance)->audioDecoder) {
        // A track without a decoder needs nothing here, as decodeTransformed opens one at its
        // first chunk.
        if (decoder) audio::AudioDecoderRestart(*decoder);
    }
}

}  // namespace zor
