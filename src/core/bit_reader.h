#pragma once

#include <algorithm>

#include "core/bytes.h"

namespace zor {

// Reads bit fields, least significant bit first. It cannot leave its bytes: past their end it yields zeros,
// so a parser needs no checks of its own. It is three words; a hot loop does best with a local copy.
class BitReader {
public:
    BitReader() = default;
    explicit BitReader(ByteSpan bytes)
        : data_(bytes.data()), size_(u32(std::min<size_t>(bytes.size(), LargestSize))) {}

    // The next count bits, 0 to 32, without consuming them.
    u32 peek(u32 count) const { return peekWord() & u32((u64{1} << count) - 1); }

    u32 peekWord() const {
        const u32 byte = position_ >> 3;
        const u64 window = byte + 8 <= size_ ? loadLe<u64>(data_ + byte) : tail(data_, size_, byte);
        return u32(window >> (position_ & 7));
    }

    void skip(u32 count) { position_ += count; }

    u32 read(u32 count) {
        const u32 value = peek(count);
        skip(count);
        return value;
    }

    bool readBit() { return read(1) != 0; }

    // Drops the rest of the current 32-bit word.
    void alignToWord() { position_ = (position_ + 31) & ~31u; }

    // In bits from the start.
    u32 position() const { return position_; }
    void seekToByte(u32 offset) { position_ = std::min(offset, LargestSize) * 8; }

    // True once more bits were consumed than there are.
    bool overrun() const { return position_ > size_ * 8; }

private:
    static constexpr u32 LargestSize = 1u << 28;  // keeps positions within 32 bits

    [[gnu::noinline, gnu::cold, gnu::pure]] static u64 tail(const u8* data, u32 size, u32 byte) {
        u64 window = 0;
        if (byte < size) std::memcpy(&window, data + byte, size - byte);
        return window;
    }

    const u8* data_ = nullptr;
    u32 size_ = 0;
    u32 position_ = 0;
};

}  // namespace zor
