// DSSFile: the samples of a PCM stream as one run of bytes.
#include <algorithm>

#include "formats/directshow/graph.h"
#include "formats/directshow/reader.h"

namespace zor::dshow {

// Joins the samples that a graph delivers into a run of bytes with a length fixed on opening.
// openAudio has to succeed before read, which copies from the held sample and asks the graph for
// another once that is used up. Callers get only the DSSFile inside the object, and its stream
// pointer leads back here.
class DSAudioStream {
public:
    bool openAudio(const char* name);
    u32 read(u8* dest, u32 bytes);
    void reset();

    Graph graph;
    DSSFile file{};

private:
    bool updateAudioFormat();
    u32 totalBytes() const;

    // Bytes that read may still deliver, including zeros after the last sample.
    u32 remaining_ = 0;
    // A view of the sample's memory, not a copy.
    ByteSpan held_;  // what is left of the last sample
    bool ended_ = false;
};

bool DSAudioStream::openAudio(const char* name) {
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Audio;
    type.subtype = MEDIASUBTYPE_PCM;
    type.formattype = FORMAT_WaveFormatEx;
    // The format can be asked for only once the graph is built, because it belongs to the finished
    // connection.
    if (!graph.buildGraph(name, {&type, 1}) || !updateAudioFormat()) return false;
    remaining_ = file.total = totalBytes();
    file.stream = this;
    return graph.runGraph();
}

bool DSAudioStream::updateAudioFormat() {
    MediaType type;
    // The size is checked first, as loadLe reads a whole PCMWAVEFORMAT.
    if (!graph.queryConnectedType(type) || formatOf(type).size() < sizeof(PCMWAVEFORMAT)) return false;
    const PCMWAVEFORMAT format = loadLe<PCMWAVEFORMAT>(type.pbFormat);
    file.rate = format.wf.nSamplesPerSec;
    file.bits = format.wBitsPerSample;
    file.channels = format.wf.nChannels;
    return true;
}

// Multiplies before dividing, so that no fraction is lost early. Two seconds of 16-bit stereo at
// 44100 are 1411200 bits per second * 2 / 8 = 352800 bytes. A product or total that is too large
// gives UINT32_MAX.
u32 DSAudioStream::totalBytes() const {
    const u64 bitsPerSecond = u64{file.channels * file.bits} * file.rate;
    u64 product;
    if (__builtin_mul_overflow(bitsPerSecond, u64(graph.duration()), &product)) return UINT32_MAX;
    return u32(std::min<u64>(product / (8 * Second), UINT32_MAX));
}

u32 DSAudioStream::read(u8* dest, u32 bytes) {
    bytes = std::min(bytes, remaining_);
    u32 done = 0;
    while (done < bytes && !ended_) {
        if (held_.empty()) {
            const std::optional<Sample> sample = graph.nextSample();
            if (!sample || (sample->formatChanged && !updateAudioFormat())) {
                // After a failure or an unusable format, later reads return 0 until a reset.
                remaining_ = 0;
                return done;
            }
            held_ = sample->data;
            ended_ = sample->ended;
        }
        const u32 count = u32(std::min<size_t>(held_.size(), bytes - done));
        std::copy_n(held_.data(), count, dest + done);
        held_ = held_.subspan(count);
        done += count;
    }
    // The total comes from the duration, which may promise more than the samples hold; zeros make
    // up the difference.
    std::fill(dest + done, dest + bytes, 0);
    remaining_ -= bytes;
    return bytes;
}

void DSAudioStream::reset() {
    // The rest of the old sample must go, or it would be heard before the start of the sound.
    held_ = {};
    ended_ = false;
    remaining_ = file.total;
    graph.rewindGraph();  // a failure shows in the next read
}

DSSFile* DSSFileOpen(const char* name) {
    DSAudioStream* stream = openStream(name, &DSAudioStream::openAudio);
    // Points into the stream object, so it must be given back through DSSFileClose and not freed
    // by itself.
    return stream ? &stream->file : nullptr;
}

u32 ReadAudio(DSAudioStream* stream, u8* dest, u32 bytes) {
    return stream->read(dest, bytes);
}

void DSSFileReset(DSSFile* file) {
    file->stream->reset();
}

void DSSFileClose(DSSFile* file) {
    if (file) closeStream(file->stream);
}

}  // namespace zor::dshow
