/*
 * Turns a sound into one run of output bytes for the blocks. planTimeline converts the lead-in and
 * the length from milliseconds to whole sample frames, and fetchSound counts both down in the
 * writer as it fills one buffer after another. planTimeline therefore has to run before the first
 * fetchSound.
 */
#include "csfile/timeline.h"

#include <algorithm>

#include "sfile/interface.h"

namespace zor::csfile {
namespace {

// Clamps before the cast, so that a sound beyond 32 bits gets the greatest length instead of a
// wrapped, short one.
u32 asLength(u64 bytes, const SFile& sound) {
    return wholeFrames(u32(std::min<u64>(bytes, UINT32_MAX)), sound.outFrameBytes);
}

// Rounds up, so that part of a sample frame counts as a whole one: with 4-byte frames, 10 bytes
// become 13 and then 12.
u32 bytesIn(u32 milliseconds, const SFile& sound) {
    const u64 bytes = scaled(milliseconds, outBytesPerSecond(sound), 1000);
    return asLength(bytes + sound.outFrameBytes - 1, sound);
}

// Returns the part of dest that the source could not fill.
std::span<u8> fillFromSource(SFile* sound, std::span<u8> dest) {
    while (!dest.empty() && !sound->ended)
        dest = dest.subspan(SFileGet(sound, dest.data(), u32(dest.size())));
    return dest;
}

// dest is no longer than the length left.
void fillWithinLength(CSFile& writer, std::span<u8> dest) {
    const u32 leadIn = std::min(u32(dest.size()), writer.leadInLeft);
    std::ranges::fill(dest.first(leadIn), u8(writer.silence));
    writer.leadInLeft -= leadIn;
    writer.lengthLeft -= u32(dest.size());

    std::span<u8> rest = fillFromSource(writer.sound, dest.subspan(leadIn));
    while (writer.loopSource && !rest.empty()) {
        SFileReset(writer.sound);
        const size_t missing = rest.size();
        rest = fillFromSource(writer.sound, rest);
        // A pass that adds nothing straight after a reset means the source is empty; without this
        // check the loop would never end.
        if (rest.size() == missing) break;
    }
    std::ranges::fill(rest, u8(writer.silence));
}

}  // namespace

void planTimeline(CSFile& writer, u32 leadInMs, u32 lengthMs) {
    const SFile& sound = *writer.sound;
    // 8-bit samples are unsigned and rest at 0x80, wider ones are signed and rest at 0.
    writer.silence = sound.outBits == 8 ? 0x80808080 : 0;
    writer.leadIn = bytesIn(leadInMs, sound);
    writer.length = lengthMs != 0 ? bytesIn(lengthMs, sound) : asLength(totalOutputBytes(sound), sound);
    writer.leadInLeft = writer.leadIn;
    writer.lengthLeft = writer.length;
}

u32 fetchSound(CSFile& writer, std::span<u8> dest) {
    for (u32 done = 0;;) {
        const u32 count = std::min(u32(dest.size()) - done, writer.lengthLeft);
        fillWithinLength(writer, dest.subspan(done, count));
        done += count;
        // With a length of 0 every count would be 0, so repeating would never fill dest.
        if (done == dest.size() || !writer.repeat || writer.length == 0) return done;
        SFileReset(writer.sound);
        writer.leadInLeft = writer.leadIn;
        writer.lengthLeft = writer.length;
    }
}

}  // namespace zor::csfile
