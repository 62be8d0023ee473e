// An AVI's sound track, and the pacing that keeps it three quarters of a second ahead of the frames.
#include <algorithm>

#include "core/message.h"
#include "ogfile/avi_output.h"
#include "os/guard.h"

namespace zor::ogfile {
namespace {

constexpr u16 Pcm = 1;
constexpr u64 TooManyBytes = u64{1} << 32;

static_assert(sizeof(OGSoundFormat) == 18);

constinit CrashNote soundCrashNote = {
    "Windows crashed while submitting new audio to the AVI file.\n\n"
    "This usually means that the Windows multimedia subsystem is broken somehow.\n\n"
    "Vesk will skip this sound, but you might get a corrupted or out of synch AVI file as a result."};

// The sound that lasts as long as so many frames, at most TooManyBytes.
u64 bytesForFrames(const OGFile& og, u32 bytesPerSecond, u32 frames) {
    u64 product = 0;
    if (__builtin_mul_overflow(u64{bytesPerSecond} * frames, u64{og.rateDen}, &product)) return TooManyBytes;
    return std::min(product / og.rateNum, TooManyBytes);
}

bool addSoundStream(OGFile& og, const avi::SoundStreamSettings& settings) {
    og.audioStream = og.aviFile ? avi::createSoundStream(aviFileOf(og), settings) : nullptr;
    if (og.audioStream) avi::setFormat(asStream(og.audioStream), 0, &og.soundFormat, sizeof og.soundFormat);
    return og.audioStream != nullptr;
}

// Wine's AVIFile takes no new stream, and no stream's first format, once anything is written. By now the host
// has usually put the first frame; but the bitmap still holds that, so the file can be begun again.
void createSoundStream(Output& og, const avi::SoundStreamSettings& settings) {
    if (addSoundStream(og, settings) || og.nextNumber != 1) return;
    if (startOver(og)) addSoundStream(og, settings);
    writeFrame(og);
}

bool createSoundTrack(Output& og, u32 rate, u32 bits, u32 channels) {
    const u64 frameBits = u64{bits} * channels;
    if (bits < 8 || channels == 0 || frameBits > UINT16_MAX || rate == 0 || rate * frameBits / 8 > INT32_MAX)
        return false;
    const u16 blockAlign = u16(bits / 8 * channels);
    const OGSoundFormat format = {Pcm, u16(channels), rate, rate * blockAlign, blockAlign, u16(bits), 0};
    const u64 total = bytesForFrames(og, format.bytesPerSecond, og.frames);
    if (total == TooManyBytes) return false;

    const u32 initialFrames = alignUp(u32(u64{rate} * 3 / 4), 4);
    const avi::SoundStreamSettings settings = {u32(frameBits / 8), u32(rate * frameBits / 8), initialFrames};
    og.soundFormat = format;
    if (!os::guarded([&] { createSoundStream(og, settings); })) og.error = 1;
    if (!og.audioStream) return false;

    og.audioLead = u32(initialFrames * frameBits / 8);
    og.audioTotal = og.audioRemaining = u32(total) / blockAlign * blockAlign;
    return true;
}

// The amounts that are due need not be whole samples, but the stream takes nothing else. Dropping the odd
// bytes would turn all that follows into noise, so they wait for the next call.
ByteSpan takeWholeSamples(Output& og, ByteSpan sound) {
    const u32 blockAlign = og.soundFormat.blockAlign;
    if (og.partialSample.empty() && sound.size() % blockAlign == 0) return sound;

    const CheckedSize bytes = CheckedSize(og.partialSample.size()) + sound.size();
    Owned<u8[]> joined = allocateArray<u8>(bytes, "ogfile");
    if (!joined) {
        og.error = 1;
        return {};
    }
    std::ranges::copy(sound, std::ranges::copy(og.partialSample, joined.get()).out);
    og.joinedSound = std::move(joined);
    const ByteSpan all(og.joinedSound.get(), bytes.value());
    og.partialSample = all.last(all.size() % blockAlign);
    return all.first(all.size() - og.partialSample.size());
}

void writeSamples(OGFile& og, ByteSpan sound) {
    avi::Stream* const stream = asStream(og.audioStream);
    const u32 bytes = u32(sound.size());
    const u32 samples = bytes / og.soundFormat.blockAlign;
    if (og.nextNumber == 0 && og.soundCalls == 0) setVideoFormat(og);  // while Wine still takes it
    if (!avi::setFormat(stream, og.audioPosition, &og.soundFormat, sizeof og.soundFormat)) {
        og.error = 1;
    } else if (samples != 0) {
        const u32 position = std::min(og.audioPosition, avi::writtenLength(stream));
        account(og, avi::writeSound(stream, position, samples, sound.data(), bytes));
    }
    og.audioPosition += samples;
}

}  // namespace
}  // namespace zor::ogfile

using namespace zor;
using namespace zor::ogfile;

ZOR_API(uint32_t) OGFilePutSoundAmount(OGFile* og, uint32_t rate, uint32_t bits, uint32_t channels) {
    if (og->kind != OGFileAvi) return 0;
    if (!og->audioStream && !createSoundTrack(*recordOf<Output>(og), rate, bits, channels)) {
        report(og->callback, MessageError, "Error creating the output sound track.");
        return 0;
    }
    const u64 due = bytesForFrames(*og, og->soundFormat.bytesPerSecond, og->soundCalls) + og->audioLead;
    return due > og->audioSubmitted ? u32(std::min<u64>(due - og->audioSubmitted, og->audioRemaining)) : 0;
}

ZOR_API(void) OGFilePutSound(OGFile* og, const void* data, uint32_t bytes) {
    if (og->kind != OGFileAvi) return;
    if (!og->audioStream) {
        og->error = 1;
        return;
    }
    const ByteSpan sound = takeWholeSamples(*recordOf<Output>(og), {static_cast<const u8*>(data), bytes});
    if (!os::guarded([&] { writeSamples(*og, sound); })) reportWriteCrash(*og, soundCrashNote);
    og->audioSubmitted += bytes;
    og->audioRemaining -= std::min(bytes, og->audioRemaining);
    og->soundCalls++;
}
