// What the other front ends may use of the sound input beyond its exports: amounts of sound in an SFile, and
// whether memory ran out. Rates and lengths come from files, so no product here may wrap.
#pragma once

#include <algorithm>

#include "os/types.h"
#include "zorutil/sfile.h"

namespace zor {

// Far beyond any real sound, and small enough to be added up.
constexpr u64 LargestAmount = u64{1} << 62;

// value * numerator / denominator, at most LargestAmount. Exact where the product fits 64 bits.
inline u64 scaled(u64 value, u64 numerator, u64 denominator) {
    u64 product;
    if (!__builtin_mul_overflow(value, numerator, &product)) {
        return std::min(product / denominator, LargestAmount);
    }
    return u64(std::min(double(value) * double(numerator) / double(denominator), double(LargestAmount)));
}

// Rounds down; a frame has 1, 2 or 4 bytes.
template <class Bytes>
constexpr Bytes wholeFrames(Bytes bytes, u32 frameBytes) {
    return bytes & ~Bytes(frameBytes - 1);
}

inline u64 inBytesPerSecond(const SFile& sound) {
    return u64{sound.inRate} * (sound.inChannels * sound.inBits / 8);
}

inline u64 outBytesPerSecond(const SFile& sound) {
    return u64{sound.outRate} * sound.outFrameBytes;
}

// The whole selection, once converted.
inline u64 totalOutputBytes(const SFile& sound) {
    return scaled(sound.total, outBytesPerSecond(sound), inBytesPerSecond(sound));
}

// Whether sound was left out for want of memory, by the record or by a list entry that it has read. The
// record shows no sign of it: it ends early, as if the source did. The sound input answers.
bool soundRanOutOfMemory(const SFile& sound);

}  // namespace zor
