// The header that opens a device-independent bitmap, as BMP files and the frames of the system's video
// services both have it, and the colours that masks pick out of a pixel.
#pragma once

#include <bit>
#include <type_traits>
#include <utility>

#include "core/bytes.h"

namespace zor::dib {

constexpr u32 CoreHeaderBytes = 12;  // the oldest form: 16-bit sizes and three bytes to a colour
constexpr u32 InfoHeaderBytes = 40;  // the short form, with which every longer one begins
constexpr u32 MaskBytes = 12;        // red, green and blue, after the short form or within a longer one

enum Compression : u32 { Plain = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3, AlphaBitFields = 6 };

struct Header {
    u32 size;  // as the header says
    u32 width, height;
    bool topDown;
    u32 bits;
    u32 compression;  // Plain in the oldest form, which has none
    u32 colorsUsed;
};

// Reads the oldest form when the size names it and the short form's fields otherwise, and stops where the
// masks would begin. Whether the size is one to take is the caller's to judge; a header cut short leaves
// the reader overrun.
Header readHeader(ByteReader& in);

// One colour's bits within a pixel, widened to 8 bits; a field of more than 8 gives its top 8. BMP files
// widen by repeating the bits, the frames of the video services by adding zeros below them.
enum class Widening { RepeatingBits, AddingZeros };

// With added zeros each bit only moves, so the value comes as a byte cut from one that still holds the
// pixel's bits above the field: a loop over constant masks then spends no mask on the lowest field.
template <Widening widening = Widening::RepeatingBits>
class BitField {
public:
    using Value = std::conditional_t<widening == Widening::AddingZeros, u8, u32>;

    constexpr BitField() = default;
    constexpr explicit BitField(u32 mask) {
        if (mask == 0) return;
        lowest_ = u32(std::countr_zero(mask));
        u32 bits = u32(std::bit_width(mask)) - lowest_;
        if (bits > 8) lowest_ += std::exchange(bits, 8) - 8;
        field_ = mask >> lowest_;
        if constexpr (widening == Widening::AddingZeros) {
            field_ |= ~0u << bits;
            repeater_ = 1;
            repeatedBits_ = bits;
        } else {
            for (; repeatedBits_ < 8; repeatedBits_ += bits) repeater_ |= 1u << repeatedBits_;
        }
    }

    constexpr Value of(u32 pixel) const {
        return Value(((pixel >> lowest_) & field_) * repeater_ << 8 >> repeatedBits_);
    }

private:
    u32 field_ = 0;  // the mask, moved down to bit 0
    u32 lowest_ = 0;
    u32 repeater_ = 0;
    u32 repeatedBits_ = 0;
};

template <Widening widening = Widening::RepeatingBits>
struct ColorMasks {
    BitField<widening> red, green, blue;
};

}  // namespace zor::dib
