// The pieces of variable-length coding that both coefficient paths use.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/bit_reader.h"

namespace zor::vesk {

// Takes several fields out of a single peek. They must not exceed 32 bits in all; the reader moves past them
// when the window goes.
class BitWindow {
public:
    explicit BitWindow(BitReader& reader) : reader_(reader), bits_(reader.peekWord()) {}
    ~BitWindow() { reader_.skip(used_); }
    BitWindow(const BitWindow&) = delete;

    u32 peek(u32 count) const { return bits_ & ((1u << count) - 1); }

    void skip(u32 count) {
        bits_ >>= count;
        used_ += count;
    }

    u32 read(u32 count) {
        const u32 value = peek(count);
        skip(count);
        return value;
    }

    // Makes room for another 32 bits.
    void refill() {
        reader_.skip(std::exchange(used_, 0));
        bits_ = reader_.peekWord();
    }

    // The zeros or ones that come next, counted up to limit and not consumed.
    u32 zerosAhead(u32 limit) const { return u32(__builtin_ctz(bits_ | 1u << limit)); }
    u32 onesAhead(u32 limit) const { return u32(__builtin_ctz(~bits_ | 1u << limit)); }

    // Reads a sign bit, 1 for minus, unless the magnitude is 0.
    i32 withSign(u32 magnitude) {
        const u32 minus = peek(1);
        skip(magnitude != 0);
        return i32((magnitude ^ (0 - minus)) + minus);
    }

    // Classes 0 to 3 are their own magnitude; each further class is twice as wide as the one before.
    u32 magnitudeOfClass(u32 magnitudeClass) {
        if (magnitudeClass < 4) return magnitudeClass;
        const u32 extraBits = magnitudeClass - 3;
        return (1u << extraBits) + 2 + read(extraBits);
    }

private:
    BitReader& reader_;
    u32 bits_;
    u32 used_ = 0;
};

// A complete prefix code, made from each symbol's bits in reading order.
class PrefixCode {
public:
    constexpr PrefixCode(std::initializer_list<std::string_view> codes) {
        u32 symbol = 0;
        for (const std::string_view code : codes) {
            u32 bits = 0;
            for (u32 i = 0; i < code.size(); ++i) bits |= u32(code[i] == '1') << i;
            for (; bits < std::size(entries_); bits += 1u << code.size()) {
                entries_[bits] = u8(symbol << 4 | code.size());
            }
            ++symbol;
        }
    }

    u32 read(BitWindow& window) const {
        const u32 entry = entries_[window.peek(LongestCode)];
        window.skip(entry & 15);
        return entry >> 4;
    }

private:
    static constexpr u32 LongestCode = 9;
    u8 entries_[1 << LongestCode] = {};
};

// The runs of zeros between the coefficients of one block.
class RunReader {
public:
    explicit RunReader(const PrefixCode& code) : code_(code) {}

    // Moves a scan position past the next run; false when the block ends. The window needs room for a symbol,
    // and is left with no less than a symbol would leave.
    bool advance(u32& position, BitWindow& window) {
        if (withoutRun_ > 0) {
            --withoutRun_;
        } else if (const u32 symbol = code_.read(window); symbol < LongRun) {
            position += symbol;
        } else if (symbol == EndOfBlock) {
            return false;
        } else if (symbol == SevenInARow) {
            withoutRun_ = 6;
        } else {
            window.refill();
            position += window.read(LongRunBits);
        }
        return position < 64;
    }

private:
    // The symbols below these are a count of zeros.
    enum : u32 { LongRun = 11, EndOfBlock = 12, SevenInARow = 13 };
    static constexpr u32 LongRunBits = 6;

    const PrefixCode& code_;
    u32 withoutRun_ = 0;  // coefficients that still follow with no symbol before them
};

}  // namespace zor::vesk
