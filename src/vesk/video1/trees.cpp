#include "vesk/video1/trees.h"

#include <numeric>

#include "vesk/video1/tables.h"

namespace zor::vesk {
namespace {

using SymbolMap = std::array<u8, 16>;

constexpr SymbolTree treeFromCodes(const char* text) {
    SymbolTree tree{};
    for (u32 index = 0; index < 16; index++, text++) {
        u32 code = 0;
        u32 length = 0;
        for (; *text == '0' || *text == '1'; text++) code |= u32(*text - '0') << length++;
        for (; code < tree.lookup.size(); code += 1u << length) tree.lookup[code] = u8(index << 4 | length);
    }
    return tree;
}

// Each with the code's index for its symbol.
constexpr auto UnmappedTrees = [] {
    std::array<SymbolTree, 16> trees{};
    std::ranges::transform(Vesk1HuffTrees, trees.begin(), treeFromCodes);
    return trees;
}();

// A few symbols are named; the others follow in ascending order.
SymbolMap readListedMap(BitReader& bits) {
    SymbolMap map{};
    const u32 namedCount = bits.read(3) + 1;
    u32 named = 0;
    u32 size = 0;
    while (size < namedCount) {
        map[size] = u8(bits.read(4));
        named |= 1u << map[size++];
    }
    for (u32 symbol = 0; size < map.size(); symbol++) {
        if (!(named >> symbol & 1)) map[size++] = u8(symbol);
    }
    return map;
}

// Merges the two runs of length symbols at first; a bit picks the run as long as there is a choice.
void Vesk1MergeOrder(BitReader& bits, const u8* first, u32 length, u8* out) {
    const u8* const firstEnd = first + length;
    const u8* second = firstEnd;
    const u8* const secondEnd = second + length;
    while (first != firstEnd && second != secondEnd) *out++ = bits.readBit() ? *second++ : *first++;
    std::copy(second, secondEnd, std::copy(first, firstEnd, out));
}

// The decisions of a merge sort, cut short after a number of levels.
SymbolMap readMergedMap(BitReader& bits) {
    SymbolMap map{};
    std::iota(map.begin(), map.end(), u8{0});
    const u32 levels = bits.read(2) + 1;
    for (u32 length = 1; length < 1u << levels; length *= 2) {
        const SymbolMap runs = map;
        for (u32 at = 0; at < map.size(); at += 2 * length)
            Vesk1MergeOrder(bits, &runs[at], length, &map[at]);
    }
    return map;
}

}  // namespace

void VeskReadTree(BitReader& bits, SymbolTree& tree) {
    const u32 choice = bits.read(4);
    tree = UnmappedTrees[choice];
    if (choice == 0) return;
    const SymbolMap map = bits.readBit() ? readListedMap(bits) : readMergedMap(bits);
    for (u8& entry : tree.lookup) entry = u8(map[entry >> 4] << 4 | (entry & 15));
}

}  // namespace zor::vesk
