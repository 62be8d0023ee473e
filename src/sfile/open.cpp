// Finding the reader for a name, and choosing the part of its sound and the output format.
#include "sfile/open.h"

#include <span>

#include "core/message.h"
#include "core/paths.h"
#include "core/text.h"
#include "sfile/interface.h"
#include "sfile/list.h"

namespace zor::sfile {
namespace {

// Hosts know this tag from the profiler's report, so it stays fixed whatever the lines of this file.
constexpr AllocationTag RecordTag{"sFile", 131};

// Both orders hold the same seven kinds, and the first that opens wins. For .qt and .mov names
// QuickTime moves ahead of DirectShow and AVI, which might otherwise take the file first. A list
// name gets only the list kind, so a list that fails is not tried as a sound.
std::span<const SoundSource* const> candidatesFor(const char* name) {
    static constexpr const SoundSource* List[] = {&ListSource};
    static constexpr const SoundSource* Files[] = {&WaveSource,     &GlintSource,      &VeskSource,
                                                   &EmbeddedSource, &DirectShowSource, &AviSource,
                                                   &QuickTimeSource};
    static constexpr const SoundSource* QuickTimeFiles[] = {
        &WaveSource,      &GlintSource,      &VeskSource, &EmbeddedSource,
        &QuickTimeSource, &DirectShowSource, &AviSource};
    if (namesList(name)) return List;
    if (extensionIs(name, ".qt") || extensionIs(name, ".mov")) return QuickTimeFiles;
    return Files;
}

// openAs checks this before anything divides by the frame size, which it keeps between 1 and 4
// bytes.
bool hasUsableFormat(const SFile& sound) {
    return sound.inRate != 0 && (sound.inBits == 8 || sound.inBits == 16) &&
           (sound.inChannels == 1 || sound.inChannels == 2);
}

// Of a movie, a negative position is a frame number. The selection starts with the one and ends after the
// other frame.
enum class Edge { Start, End };

// Frames count from 1. At 10 frames a second, -3 as a start gives 2 * 1000 / 10 = 200 ms, and as
// an end 3 * 1000 / 10 = 300 ms, so frame 3 is played whole.
u64 inMilliseconds(const SFileState& sound, i32 position, Edge edge) {
    if (position >= 0) return u32(position);
    // Negating the unsigned value also works for the lowest i32, whose magnitude does not fit in
    // an i32.
    const u32 magnitude = 0 - u32(position);
    // List entries pass their positions negated, so for a source without a frame rate they must
    // come back here as plain milliseconds.
    if (sound.frameRateNumerator == 0 || sound.frameRateDenominator == 0) return magnitude;
    const u64 frames = edge == Edge::Start ? magnitude - 1 : magnitude;
    return scaled(frames * 1000, sound.frameRateDenominator, sound.frameRateNumerator);
}

// False when the source failed to start there.
bool select(SFileState& sound, const OpenRequest& request) {
    const u64 start = inMilliseconds(sound, request.start, Edge::Start) + request.startDelay;
    const u64 end = inMilliseconds(sound, request.end, Edge::End);
    const auto bytesIn = [&](u64 milliseconds) {
        return wholeFrames(scaled(milliseconds, inBytesPerSecond(sound), 1000), sound.inFrameBytes);
    };
    const u64 skip = bytesIn(start);
    // With neither a start nor an end the whole sound stays selected. So it does when the start
    // lies at or beyond the end of the sound.
    if (start + end == 0 || skip >= sound.total) return true;

    sound.total -= skip;
    // An end before the start, such as the default 0, means up to the end of the sound. At 44100
    // bytes a second, 1000 to 3000 ms skips 44100 bytes and keeps at most 88200.
    if (end >= start) sound.total = std::min(sound.total, bytesIn(end - start));
    if (sound.source->startAt)
        return sound.source->startAt(sound, u32(std::min<u64>(start, UINT32_MAX)), skip);
    // This kind cannot seek, so the bytes ahead of the selection are counted here, to be read and
    // dropped. startSkip holds only the low 32 bits; selectionSkip has them all.
    sound.skipBytes = sound.selectionSkip = skip;
    sound.startSkip = u32(skip);
    return true;
}

Opened openAs(SFileState& sound, const SoundSource& source, const OpenRequest& request) {
    if (!withDefaultExtension(sound.name, request.name, source.defaultExtension)) return Opened::No;
    sound.source = &source;
    sound.inBufferSize = DefaultBufferSize;
    // The record is reused from one kind to the next, so a frame rate left by a failed attempt
    // must not reach select().
    sound.frameRateNumerator = sound.frameRateDenominator = 0;

    Opened result = source.open(sound, request);
    if (result == Opened::Yes && !hasUsableFormat(sound)) result = Opened::No;
    if (result == Opened::Yes) {
        // select() rounds to whole frames, so the frame size has to be set first, and only from a
        // format that passed the check.
        sound.inFrameBytes = sound.inChannels * sound.inBits / 8;
        if (!select(sound, request)) result = Opened::No;
    }
    // An open may have put another kind in sound.source, as the embedded one does, so the close
    // goes through the record and not through the source parameter.
    if (result != Opened::Yes) sound.source->close(sound);
    return result;
}

void finishOpening(SFileState& sound, const OpenRequest& request) {
    sound.kind = sound.source->kind;
    copyText(sound.typeText, sound.source->typeText);
    sound.callback = request.callback;
    sound.remaining = sound.total;
    sound.ended = sound.total == 0;
    sound.outRate = request.outRate != 0 ? request.outRate : sound.inRate;
    // A depth other than 8 or 16 falls back to the source's, while a channel count above 2 is cut
    // to 2.
    sound.outBits = request.outBits == 8 || request.outBits == 16 ? request.outBits : sound.inBits;
    sound.outChannels = request.outChannels != 0 ? std::min(request.outChannels, 2u) : sound.inChannels;
    sound.outFrameBytes = sound.outChannels * sound.outBits / 8;
}

}  // namespace

OwnedSound openSound(const OpenRequest& request) {
    Owned<SFileState> sound = allocateRecord<SFileState>(RecordTag);
    if (!sound) return nullptr;
    // This has to be set before a source opens, because a list checks it against its nesting
    // limit.
    sound->depth = request.depth;

    for (const SoundSource* source : candidatesFor(request.name)) {
        const Opened result = openAs(*sound, *source, request);
        // The source is already closed by openAs, so only the record is left to free. No message
        // is added here, unlike after the loop, where each kind has answered No.
        if (result == Opened::Failed) return nullptr;
        if (result == Opened::Yes) {
            finishOpening(*sound, request);
            // Until now the owner freed just the record. From here on it is SFileClose, which also
            // closes the source.
            return OwnedSound(sound.release());
        }
    }
    report(request.callback, MessageError, "Error opening the audio input file.");
    return nullptr;
}

}  // namespace zor::sfile

using namespace zor;
using namespace zor::sfile;

ZOR_API(SFile*)
SFileOpen(const char* name, uint32_t outRate, uint32_t outBits, uint32_t outChannels, int32_t start,
          int32_t end, uint32_t track, uint32_t rawFormat, uint32_t rawOffsetLo, uint32_t rawOffsetHi,
          MessageCallback callback) {
    if (!name) return nullptr;
    const u64 rawOffset = u64{rawOffsetHi} << 32 | rawOffsetLo;
    return openSound({name, outRate, outBits, outChannels, start, end, track, rawFormat, rawOffset, callback})
        .release();
}

// The source releases its handles while the record still holds them; the record itself goes when
// state leaves scope.
ZOR_API(void) SFileClose(SFile* sound) {
    const Owned<SFileState> state(recordOf<SFileState>(sound));
    if (state) state->source->close(*state);
}
