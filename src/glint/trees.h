// The Huffman trees of a movie, as the decoder holds them. huff.cpp writes what is read here.
#pragma once

#include <array>

#include "core/bit_reader.h"

namespace zor::glint {

// A leaf, or an inner node whose 0-branch is the next node. In a lookup table a node also tells how many
// bits lead to it.
class Node {
public:
    // A leaf of a word tree may stand for one of the three latest symbols, in place of a value of its own.
    enum Kind : u32 { Recent0, Recent1, Recent2, Literal, Inner };

    Node() = default;
    constexpr Node(Kind kind, u32 payload) : word_(payload << 8 | kind << 4) {}

    constexpr Kind kind() const { return Kind(word_ >> 4 & 15); }
    constexpr u32 payload() const { return word_ >> 8; }  // a literal's value, or where an inner node leads
    constexpr u32 length() const { return word_ & 15; }

    constexpr Node withLength(u32 length) const {
        Node node = *this;
        node.word_ |= length;
        return node;
    }

    static constexpr u32 MostInTree = 1u << 24;

private:
    u32 word_;
};

// Finds a code's leaf: its first LookupBits bits through a table, any further ones by walking the tree.
template <u32 LookupBits>
class CodeTable {
public:
    bool present() const { return nodes_ != nullptr; }
    void forget() { nodes_ = nullptr; }

    // nodes is a whole tree in pre-order, and outlives the table.
    void build(const Node* nodes) {
        nodes_ = nodes;
        fill(0, 0, 0);
    }

    [[gnu::always_inline]] Node decode(BitReader& bits) const {
        const Node entry = lookup_[bits.peek(LookupBits)];
        bits.skip(entry.length());
        if (entry.kind() != Node::Inner) [[likely]] {
            return entry;
        }
        u32 at = entry.payload();
        while (nodes_[at].kind() == Node::Inner) at = bits.readBit() ? nodes_[at].payload() : at + 1;
        return nodes_[at];
    }

private:
    void fill(u32 at, u32 code, u32 length) {
        const Node node = nodes_[at];
        if (node.kind() != Node::Inner) {
            for (; code < lookup_.size(); code += 1u << length) lookup_[code] = node.withLength(length);
        } else if (length == LookupBits) {
            lookup_[code] = Node(Node::Inner, at).withLength(length);
        } else {
            fill(at + 1, code, length + 1);
            fill(node.payload(), code | 1u << length, length + 1);
        }
    }

    const Node* nodes_ = nullptr;
    std::array<Node, 1u << LookupBits> lookup_;
};

// Codes the differences of sound, and the two bytes of a word tree's values.
class ByteTree {
public:
    // Reads the presence bit and the tree. An absent tree leaves this one as it is. False when it is damaged.
    bool read(BitReader& bits);

    bool present() const { return table_.present(); }
    void forget() { table_.forget(); }
    [[gnu::always_inline]] u32 decode(BitReader& bits) const { return table_.decode(bits).payload(); }

private:
    CodeTable<9> table_;
    Node nodes_[512];
};

using WordTree = CodeTable<12>;

// Decodes the symbols of one word tree within one frame.
class SymbolReader {
public:
    explicit SymbolReader(const WordTree& tree) : tree_(tree) {}

    bool present() const { return tree_.present(); }

    [[gnu::always_inline]] u32 next(BitReader& bits) {
        const Node leaf = tree_.decode(bits);
        const u32 symbol = leaf.payload() | recent_[leaf.kind()];
        // Repeats come at random, so this selects where a branch would be mispredicted.
        const u32 repeat = symbol == recent_[0];
        recent_[2] = recent_[1 + repeat];
        recent_[1] = recent_[repeat];
        recent_[0] = symbol;
        return symbol;
    }

private:
    const WordTree& tree_;
    u32 recent_[4] = {};  // by Node::Kind; a literal's stays 0
};

}  // namespace zor::glint
