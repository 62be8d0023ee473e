#pragma once

#include "os/types.h"

namespace zor {

// Size arithmetic that cannot wrap. A value is valid below 2^31, so that in every build it also serves as a
// signed offset; an invalid one stays invalid through all that follows, and the allocator refuses it.
//
//     const CheckedSize bytes = CheckedSize(width).alignedUp(4) * height;
//     if (!bytes.valid()) return false;
class CheckedSize {
public:
    constexpr CheckedSize(u64 value) : value_(value <= Largest ? u32(value) : Invalid) {}

    constexpr bool valid() const { return value_ != Invalid; }
    constexpr u32 value() const { return value_; }  // all ones when invalid

    constexpr CheckedSize alignedUp(u32 unit) const { return (u64{value_} + unit - 1) / unit * unit; }

    friend constexpr CheckedSize operator+(CheckedSize a, CheckedSize b) { return u64{a.value_} + b.value_; }
    friend constexpr CheckedSize operator*(CheckedSize a, CheckedSize b) {
        return a.valid() && b.valid() ? u64{a.value_} * b.value_ : Invalid;
    }

private:
    static constexpr u32 Largest = 0x7FFFFFFF;
    static constexpr u32 Invalid = 0xFFFFFFFF;
    u32 value_;
};

// For values already known to be far from wrapping.
constexpr u32 divideUp(u32 value, u32 unit) {
    return (value + unit - 1) / unit;
}

constexpr u32 alignUp(u32 value, u32 unit) {
    return divideUp(value, unit) * unit;
}

}  // namespace zor
