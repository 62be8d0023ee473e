#include "sfile/convert.h"

#include <algorithm>

#include "core/bytes.h"
#include "sfile/buffer.h"

namespace zor::sfile {
namespace {

constexpr i32 InterpolationUnit = 1024;

// A frame as signed 16-bit values; a mono one has the same value twice.
struct Frame {
    i32 left, right;
};

// Needs hasFrame().
inline Frame SFileReadFrame(SFileState& sound) {
    const u8* at = sound.inRead;
    const u8* end = at + sound.inFrameBytes;
    consume(sound, 1);
    if (sound.inBits == 16) return {loadLe<i16>(at), loadLe<i16>(end - 2)};
    return {(at[0] - 128) * 256, (end[-1] - 128) * 256};
}

// Toward zero. Only absurd rates need the slow division.
inline i32 quotient(i64 dividend, i64 divisor) {
    const bool small = dividend == i32(dividend) && divisor == i32(divisor);
    return small ? i32(dividend) / i32(divisor) : i32(dividend / divisor);
}

// The mean of the source frames that the output frame covers, as far as the source has them.
inline Frame downsample(SFileState& sound) {
    i64 lead = sound.inputLead - sound.inRate;
    i64 left = 0;
    i64 right = 0;
    i64 count = 0;
    do {
        const Frame frame = SFileReadFrame(sound);
        left += frame.left;
        right += frame.right;
        count++;
        lead += sound.outRate;
    } while (lead < 0 && hasFrame(sound));
    sound.inputLead = lead;
    return {quotient(left, count), quotient(right, count)};
}

// Also looks beyond the frame, so that a source that is cut short ends just as a whole one would.
void readAhead(SFileState& sound) {
    const Frame next = SFileReadFrame(sound);
    sound.nextLeft = next.left;
    sound.nextRight = next.right;
    hasFrame(sound);
}

// Lines from each source frame towards the next.
inline Frame upsample(SFileState& sound) {
    sound.inputLead -= sound.inRate;
    if (sound.inputLead >= sound.inRate) {
        sound.accLeft += sound.stepLeft;
        sound.accRight += sound.stepRight;
        return {sound.accLeft / InterpolationUnit, sound.accRight / InterpolationUnit};
    }

    const Frame current = {sound.nextLeft, sound.nextRight};
    sound.accLeft = current.left * InterpolationUnit;
    sound.accRight = current.right * InterpolationUnit;
    readAhead(sound);
    sound.inputLead += sound.outRate;
    if (sound.inputLead >= sound.inRate) {
        const i64 steps = sound.inputLead <= UINT32_MAX ? u32(sound.inputLead) / sound.inRate
                                                        : sound.inputLead / sound.inRate;
        sound.stepLeft = quotient(sound.nextLeft * InterpolationUnit - sound.accLeft, steps);
        sound.stepRight = quotient(sound.nextRight * InterpolationUnit - sound.accRight, steps);
    }
    return current;
}

template <Frame NextFrame(SFileState&)>
u32 convertWith(SFileState& sound, u8* dest, u32 frames) {
    const bool isStereo = sound.outChannels == 2;
    const bool isWide = sound.outBits == 16;
    const auto put = [&](i32 sample) {
        if (isWide) {
            storeLe(dest, i16(sample));
            dest += 2;
        } else {
            *dest++ = u8(sample / 256 + 128);
        }
    };

    u32 done = 0;
    for (; done < frames && hasFrame(sound); done++) {
        const Frame frame = NextFrame(sound);
        if (isStereo) {
            put(frame.left);
            put(frame.right);
        } else {
            put((frame.left + frame.right) / 2);
        }
    }
    return done;
}

u32 copyFrames(SFileState& sound, u8* dest, u32 frames) {
    const u32 frameBytes = sound.inFrameBytes;
    u32 done = 0;
    while (done < frames && hasFrame(sound)) {
        const u32 count = std::min(frames - done, unreadBytes(sound) / frameBytes);
        std::memcpy(dest + done * frameBytes, sound.inRead, count * frameBytes);
        consume(sound, count);
        done += count;
    }
    return done;
}

}  // namespace

u32 convert(SFileState& sound, u8* dest, u32 frames) {
    if (sound.outRate < sound.inRate) return convertWith<downsample>(sound, dest, frames);
    if (sound.outRate > sound.inRate) {
        // The first frame is read ahead without being counted.
        if (!sound.inBuffer && frames != 0 && hasFrame(sound)) {
            readAhead(sound);
            sound.inFrames--;
        }
        return convertWith<upsample>(sound, dest, frames);
    }
    const bool sameFormat = sound.outBits == sound.inBits && sound.outChannels == sound.inChannels;
    return sameFormat ? copyFrames(sound, dest, frames) : convertWith<SFileReadFrame>(sound, dest, frames);
}

}  // namespace zor::sfile
