// The encoder's bit stream.
#pragma once

#include <span>

#include "core/bytes.h"

namespace zor::audio {

// Packs fields into 32-bit words, least significant bit first. The caller provides the room.
class BitWriter {
public:
    explicit BitWriter(u8* out) : next_(out) {}

    // value has no bits beyond count, which is below 32.
    void put(u32 value, u32 count) {
        word_ |= value << used_;
        used_ += count;
        if (used_ < 32) return;
        storeLe(next_, word_);
        next_ += 4;
        used_ -= 32;
        word_ = value >> (count - used_);
    }

    // Pads the last word with zeros and returns its end.
    u8* finish() {
        put(0, (32 - used_) % 32);
        return next_;
    }

private:
    u8* next_;
    u32 word_ = 0;
    u32 used_ = 0;
};

// A magnitude below 2^23.
void AcePackFloat29(BitWriter& bits, float value);

// The quantised coefficients that follow the leading ones.
void AceWriteRuns(BitWriter& bits, std::span<const i16> values);

}  // namespace zor::audio
