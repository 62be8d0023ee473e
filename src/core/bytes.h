// Numbers as files store them. The library runs on little-endian processors only.
#pragma once

#include <cstring>
#include <span>

#include "os/types.h"

namespace zor {

using ByteSpan = std::span<const u8>;

template <class T>
T loadLe(const void* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void storeLe(void* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

constexpr u16 swapBytes(u16 value) {
    return __builtin_bswap16(value);
}
constexpr u32 swapBytes(u32 value) {
    return __builtin_bswap32(value);
}
constexpr u64 swapBytes(u64 value) {
    return __builtin_bswap64(value);
}

template <class T>
T loadBe(const void* at) {
    return swapBytes(loadLe<T>(at));
}

template <class T>
void storeBe(void* at, T value) {
    storeLe(at, swapBytes(value));
}

// Four characters as loadLe<u32> reads them from a file.
constexpr u32 fourCc(const char (&text)[5]) {
    return u32(u8(text[0])) | u32(u8(text[1])) << 8 | u32(u8(text[2])) << 16 | u32(u8(text[3])) << 24;
}

// A cursor that cannot leave its bytes. A read that does not fit yields 0 or an empty span, uses up the
// rest and is remembered, so a parser may read on and ask once.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(ByteSpan bytes) : rest_(bytes) {}

    ByteSpan take(u64 count) {
        if (count > rest_.size()) {
            overrun_ = true;
            rest_ = rest_.last(0);
            return rest_;
        }
        const ByteSpan taken = rest_.first(size_t(count));
        rest_ = rest_.subspan(size_t(count));
        return taken;
    }

    void skip(u64 count) { take(count); }
    u8 byte() { return next<u8>(); }
    i32 signedByte() { return (byte() ^ 0x80) - 0x80; }
    u16 le16() { return next<u16>(); }
    u32 le32() { return next<u32>(); }
    u16 be16() { return swapBytes(next<u16>()); }
    u32 be32() { return swapBytes(next<u32>()); }
    u64 be64() { return swapBytes(next<u64>()); }

    ByteSpan rest() const { return rest_; }
    size_t remaining() const { return rest_.size(); }
    bool overrun() const { return overrun_; }

private:
    template <class T>
    T next() {
        const ByteSpan bytes = take(sizeof(T));
        return bytes.empty() ? T{0} : loadLe<T>(bytes.data());
    }

    ByteSpan rest_;
    bool overrun_ = false;
};

}  // namespace zor
