// The compressed-sound writer's record and its blocks.
#include "zorutil/csfile.h"

#include <algorithm>

#include "audio/encoder.h"
#include "csfile/delta.h"
#include "csfile/timeline.h"
#include "sfile/interface.h"
#include "zorutil/switches.h"

using namespace zor;
using namespace zor::csfile;

namespace {

constexpr i32 DefaultLevel = 104;
constexpr u32 FirstDctLevel = 100;
constexpr u32 FirstFftLevel = 200;
constexpr u32 LowestEncoderRate = 16000;
constexpr u32 FirstRawFormFormat = 4;

struct CSFileState : CSFile {
    Owned<audio::AudioEncoder> ownedEncoder;
    Owned<u8[]> samples;  // of one block, in the forms without an encoder
    u32 samplesSize;

    ~CSFileState() {
        SFileClose(sound);
        for (Huff* tree : trees) HuffClose(tree);
    }
};

bool openCoder(CSFileState& writer, u32 level) {
    const SFile& sound = *writer.sound;
    if (!writer.raw && level >= FirstDctLevel && sound.outBits == 16 && sound.outRate >= LowestEncoderRate) {
        const audio::Coding coding = level < FirstFftLevel ? audio::Coding::Dct : audio::Coding::Fft;
        writer.ownedEncoder = audio::AudioEncoderOpen(sound.outRate, sound.outChannels, coding);
        writer.encoder = writer.ownedEncoder.get();
    }
    if (writer.encoder) return true;
    for (Huff*& tree : writer.trees) {
        tree = HuffOpen(1);
        if (!tree) return false;
    }
    return true;
}

// A block that is being written. Its first words are filled in when it is complete.
class Block {
public:
    explicit Block(CSFile& writer) : writer_(writer), file_(writer.output) {
        ZorFileByteAlign(file_);
        start_ = ZorFileGetPos(file_);
        putHeader();
    }

    void finish(u32 sampleBytes) {
        if (soundRanOutOfMemory(*writer_.sound)) return abandon();
        ZorFileByteAlign(file_);
        constexpr u8 Padding[3] = {};
        ZorFilePut(file_, Padding, u32(start_ - ZorFileGetPos(file_)) % 4);
        const u64 end = ZorFileSetPos(file_, start_);
        writer_.blockSampleBytes = sampleBytes;
        writer_.blockBytes = u32(end - start_);
        writer_.totalSampleBytes += writer_.blockSampleBytes;
        writer_.totalBytes += writer_.blockBytes;
        putHeader();
        ZorFileSetPos(file_, end);
    }

    void abandon() {
        ZorFileSetPos(file_, start_);
        file_->writeError = 1;
    }

private:
    void putHeader() {
        ZorFilePut32(file_, writer_.blockBytes);
        if (!writer_.raw) ZorFilePut32(file_, writer_.blockSampleBytes);
    }

    CSFile& writer_;
    ZorFile* file_;
    u64 start_;
};

void putFrames(CSFileState& writer, u32 bytes) {
    audio::AudioEncoder& encoder = *writer.ownedEncoder;
    Block block(writer);
    u64 consumed = 0;
    while (consumed < bytes) {
        const audio::EncodedFrame frame =
            AudioEncode(encoder, fetchSound(writer, encoder.room()), writer.quality);
        ZorFilePut(writer.output, frame.bytes.data(), u32(frame.bytes.size()));
        consumed += frame.consumed;
    }
    block.finish(u32(consumed));
}

void putSamples(CSFileState& writer, u32 bytes) {
    if (bytes > writer.samplesSize) {
        writer.samples = allocateArray<u8>(bytes, "csfile");
        writer.samplesSize = writer.samples ? bytes : 0;
    }
    Block block(writer);
    if (!writer.samples) return block.abandon();

    const std::span samples(writer.samples.get(), bytes);
    fetchSound(writer, samples);
    if (writer.raw) {
        ZorFilePut(writer.output, samples.data(), bytes);
    } else if (!writeDeltas(writer, samples)) {
        return block.abandon();
    }
    block.finish(bytes);
}

// The sound that is not yet in a block: what is left to fetch, and the overlap that the encoder holds back.
u32 bytesLeft(const CSFileState& writer) {
    if (writer.repeat && writer.length != 0) return UINT32_MAX;
    return writer.lengthLeft + (writer.ownedEncoder ? writer.ownedEncoder->heldBytes : 0);
}

}  // namespace

ZOR_API(void)
CSFileCommandline(char* cmd, uint32_t* level, uint32_t* p, uint32_t* rate, uint32_t* bits, uint32_t* channels,
                  int32_t* start, int32_t* end, uint32_t* track, uint32_t* rawFormat, uint32_t* rawOffset) {
    if (level) *level = u32(GetSwitchNum(cmd, 'L', DefaultLevel));
    if (p) *p = GetSwitch(cmd, 'P');
    SFileCommandLine(cmd, rate, bits, channels, start, end, track, rawFormat, rawOffset);
}

ZOR_API(CSFile*)
CSFileOpen(const char* name, uint32_t level, uint32_t loopSource, uint32_t repeat, uint32_t leadInMs,
           uint32_t lengthMs, uint32_t rate, uint32_t bits, uint32_t channels, int32_t start, int32_t end,
           uint32_t track, uint32_t rawFormat, uint32_t rawOffset, MessageCallback callback) {
    Owned<CSFileState> writer = allocateRecord<CSFileState>("csfile");
    if (!writer) return nullptr;
    if (rawFormat != 0) {
        rate = rawFormat >> SFileRawRateShift;
        bits = channels = 0;
    }
    writer->sound =
        SFileOpen(name, rate, bits, channels, start, end, track, rawFormat, rawOffset, 0, callback);
    if (!writer->sound) return nullptr;

    writer->raw = rawFormat >= FirstRawFormFormat;
    writer->quality = level % 100;
    writer->loopSource = loopSource != 0;
    writer->repeat = repeat != 0;
    planTimeline(*writer, leadInMs, writer->raw ? 0 : lengthMs);
    chooseDeltaPrecision(*writer);
    return openCoder(*writer, level) ? writer.release() : nullptr;
}

ZOR_API(void) CSFileSetOutput(CSFile* writer, ZorFile* file) {
    writer->output = file;
    for (Huff* tree : writer->trees) {
        if (tree) HuffSetOutput(tree, file);
    }
}

ZOR_API(void) CSFilePut(CSFile* writer, uint32_t bytes) {
    CSFileState& state = *recordOf<CSFileState>(writer);
    state.blockSampleBytes = state.blockBytes = 0;
    bytes = wholeFrames(std::min(bytes, bytesLeft(state)), state.sound->outFrameBytes);
    if (bytes == 0 || !state.output) return;
    (state.encoder ? putFrames : putSamples)(state, bytes);
}

ZOR_API(void) CSFileClose(CSFile* writer) {
    const Owned<CSFileState> state(recordOf<CSFileState>(writer));
}
