// Four-bit symbols, coded with one of sixteen fixed trees and a permutation chosen for each plane.
#pragma once

#include <array>

#include "core/bit_reader.h"

namespace zor::vesk {

struct SymbolTree {
    static constexpr u32 LongestCode = 7;

    // By the next LongestCode bits: the code's length in the low nibble and its symbol in the high one.
    std::array<u8, 1 << LongestCode> lookup;

    u32 read(BitReader& bits) const {
        const u32 entry = lookup[bits.peek(LongestCode)];
        bits.skip(entry & 15);
        return entry >> 4;
    }
};

// Reads the choice of a tree and of the symbols that its codes stand for.
void VeskReadTree(BitReader& bits, SymbolTree& tree);

}  // namespace zor::vesk
