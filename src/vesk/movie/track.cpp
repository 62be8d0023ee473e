/*
 * Opens a reader for one sound track and decodes that track's chunk of the movie's current frame.
 * The reader keeps its decoder between calls, because each frame's sound overlaps the next, but
 * borrows the movie, whose position decides what is read. Reading therefore goes in step with
 * advancing the movie.
 */
#include "vesk/movie/track.h"

#include "audio/decoder.h"
#include "vesk/movie/instance.h"

namespace zor::vesk {
namespace {

struct TrackReader : VeskTrackReader {
    Movie* movie;
    u32 index;
    audio::AudioDecoder decoder;
};

// Beyond its coded bytes a chunk goes on as silence, but a few bytes must not ask for gigabytes of that.
u32 believableCount(const TrackReader& reader, u32 count, u32 chunkBytes) {
    constexpr u32 SmallestAudioFrame = 4;
    constexpr u32 MostSilence = 16 << 20;
    // A chunk of 100 bytes has room for 25 audio frames. Where their output comes to less than 16
    // MiB, a larger count is cut to 16 MiB.
    const u64 codable = u64{chunkBytes / SmallestAudioFrame} * reader.decoder.layout.advanceBytes();
    return u32(std::min<u64>(count, std::max<u64>(codable, MostSilence)));
}

}  // namespace

VeskTrackReader* VeskTrackOpen(VeskInstance* instance, u32 index) {
    constexpr u32 Headroom = 8192;
    if (!instance || index >= instance->trackCount) return nullptr;
    const u32 word = instance->trackWords[index];
    if (!(word & (TrackFft | TrackDct))) return nullptr;
    Owned<TrackReader> reader = allocateRecord<TrackReader>("veskread");
    if (!reader) return nullptr;

    reader->movie = &movieOf(instance);
    reader->index = index;
    reader->rate = word & TrackRate;
    reader->bits = word & Track16Bit ? 16 : 8;
    reader->channels = word & TrackStereo ? 2 : 1;
    AudioDecoderOpen(reader->decoder, reader->rate, reader->channels,
                     word & TrackFft ? audio::Coding::Fft : audio::Coding::Dct);

    // A largest chunk of 5001 bytes gives 5004 + 8192 = 13196. At 8 bits a sample takes half the
    // space, so 6598 is enough.
    const CheckedSize size = CheckedSize(instance->largestChunks[index]).alignedUp(4) + Headroom;
    if (!size.valid()) return nullptr;
    reader->bufferSize =
        reader->bits == 8 ? size.value() / 2 : size.value() + reader->decoder.layout.overlapBytes();
    return reader.release();
}

u32 VeskTrackRead(VeskTrackReader* track, void* dest) {
    constexpr u32 CountSize = 4;
    constexpr u32 Overhang = 4;  // the last audio frame may run this far beyond its chunk
    if (!track || !dest) return 0;
    auto& reader = *recordOf<TrackReader>(track);
    if (!VeskWaitFrameIO(*reader.movie)) return 0;

    ByteReader frame = frameFromChunk(*reader.movie, reader.index);
    const u32 length = frame.le32();
    // The length includes the count word, so anything below 4 holds no sound.
    if (length < CountSize || length > frame.remaining()) return 0;
    const u32 count = believableCount(reader, frame.le32(), length);
    // The overhang may reach into what follows the chunk, but not past the end of the frame.
    const ByteSpan coded = frame.take(std::min<size_t>(length - CountSize + Overhang, frame.remaining()));
    return AudioDecodeChunk(reader.decoder, coded, count, {static_cast<u8*>(dest), reader.bufferSize},
                            reader.bits == 8 ? audio::SampleSize::Bits8 : audio::SampleSize::Bits16);
}

void VeskTrackRestart(VeskTrackReader* track) {
    if (track) AudioDecoderRestart(recordOf<TrackReader>(track)->decoder);
}

}  // namespace zor::vesk
