// The Huffman tree encoder. trees.cpp reads what is written here.
#include "zorutil/huff.h"

#include <algorithm>
#include <span>

#include "core/memory.h"

using namespace zor;

namespace {

constexpr u32 LongestCode = 30;
constexpr u32 EscapeCount = 3;
constexpr u32 EscapeWorthALeaf = 32;  // uses
constexpr u8 NeverChosen = 255;       // as a length
constexpr i32 Failed = -1;

struct Encoder : Huff {
    ~Encoder() {
        HuffClose(lowTree);
        HuffClose(highTree);
    }

    Owned<u8[]> tables;  // the lengths, then the counts
};

bool is16Bit(const Huff& huff) {
    return huff.lowTree != nullptr;
}

std::span<u32> countsOf(const Huff& huff) {
    return {huff.counts, is16Bit(huff) ? 65536u : 256u};
}

void remember(Huff& huff, u32 value) {
    if (value == huff.recent[0]) return;
    huff.recent[2] = huff.recent[1];
    huff.recent[1] = huff.recent[0];
    huff.recent[0] = value;
}

// Turns the escape counts into the escape values: the three smallest unused values, the last value standing
// in for those that run out. An escape used often enough becomes a symbol, unless another escape has its
// value: a reader could not tell which recent value that leaf stands for. False, with the statistics as they
// were, when an escape falls on a counted value, whose leaf would then be read as a recent value.
bool chooseEscapes(Huff& huff) {
    const std::span<u32> counts = countsOf(huff);
    const u32 lastValue = u32(counts.size() - 1);
    u32 uses[EscapeCount];
    std::ranges::copy(huff.escapes, uses);
    auto unused = counts.begin();
    for (u32& escape : huff.escapes) {
        unused = std::find(unused, counts.end(), 0u);
        escape = unused == counts.end() ? lastValue : u32(unused++ - counts.begin());
    }
    if (std::ranges::any_of(huff.escapes, [&](u32 escape) { return counts[escape] != 0; })) return false;

    for (u32 i = 0; i < EscapeCount; i++) {
        const u32 escape = huff.escapes[i];
        const bool shared = std::ranges::count(huff.escapes, escape) > 1;
        if (uses[i] >= EscapeWorthALeaf && !shared) {
            counts[escape] = uses[i];
        } else {
            huff.lengths[escape] = NeverChosen;
        }
    }
    return true;
}

struct TreeNode {
    u64 weight;
    u32 zero;  // the two branches; a leaf has its value here and Leaf below
    u32 one;

    static constexpr u32 Leaf = UINT32_MAX;
    bool isLeaf() const { return one == Leaf; }
};

// Builds and writes one tree in nodes, which has room for twice its leaves.
class TreeWriter {
public:
    TreeWriter(Huff& huff, TreeNode* nodes) : huff_(huff), nodes_(nodes) {}

    // The result of HuffStartEncode for a tree with statistics.
    i32 write() {
        putBits(1, 1);
        if (is16Bit(huff_) && !writeByteTrees()) return Failed;
        const u32 leaves = listLeaves();
        const u32 root = join(leaves);
        huff_.tooLong = !assignCodes(root, 0, 0);
        if (huff_.tooLong) return Failed;
        if (is16Bit(huff_)) {
            for (const u32 escape : huff_.escapes) putBits(escape, 16);
        }
        writeSubtree(root);
        putBits(0, 1);
        // Four bytes for each node and for each of the three recent values, and for a lone leaf four more.
        return leaves == 1 ? 20 : 16 + 8 * i32(leaves - 1);
    }

private:
    void putBits(u32 value, u32 count) { ZorFilePutBits(huff_.output, value, count); }

    // They code the set of leaf values, and are done with the nodes before this tree needs them.
    bool writeByteTrees() {
        HuffInitStats(huff_.lowTree);
        HuffInitStats(huff_.highTree);
        for (u32 value = 0; value < 65536; value++) {
            if (huff_.counts[value] == 0) continue;
            HuffAddStat(huff_.lowTree, u8(value));
            HuffAddStat(huff_.highTree, u8(value >> 8));
        }
        for (Huff* tree : {huff_.lowTree, huff_.highTree}) {
            tree->inputBytes = tree->bits = 0;
            if (TreeWriter(*tree, nodes_).write() == Failed) return false;
        }
        return true;
    }

    // Lightest first.
    u32 listLeaves() {
        const std::span<u32> counts = countsOf(huff_);
        u32 leaves = 0;
        for (u32 value = 0; value < counts.size(); value++) {
            if (counts[value] != 0) nodes_[leaves++] = {counts[value], value, TreeNode::Leaf};
        }
        std::sort(nodes_, nodes_ + leaves, [](const TreeNode& a, const TreeNode& b) {
            return a.weight != b.weight ? a.weight < b.weight : a.zero > b.zero;
        });
        return leaves;
    }

    // Joins the two lightest until the root is left. Inner nodes come about in order of weight, so the
    // lightest is always the next leaf or the next inner node. Taking the leaf in a tie keeps the tree
    // shallow.
    u32 join(u32 leaves) {
        u32 leaf = 0;
        u32 inner = leaves;
        u32 end = leaves;
        const auto takeLightest = [&] {
            return leaf < leaves && (inner == end || nodes_[leaf].weight <= nodes_[inner].weight) ? leaf++
                                                                                                  : inner++;
        };
        for (; end < 2 * leaves - 1; end++) {
            const u32 one = takeLightest();
            const u32 zero = takeLightest();
            nodes_[end] = {nodes_[zero].weight + nodes_[one].weight, zero, one};
        }
        return end - 1;
    }

    bool assignCodes(u32 at, u32 code, u32 length) {
        const TreeNode& node = nodes_[at];
        if (node.isLeaf()) {
            huff_.counts[node.zero] = code;
            huff_.lengths[node.zero] = u8(length);
            return true;
        }
        return length < LongestCode && assignCodes(node.zero, code, length + 1) &&
               assignCodes(node.one, code | 1u << length, length + 1);
    }

    void writeSubtree(u32 at) {
        const TreeNode& node = nodes_[at];
        putBits(!node.isLeaf(), 1);
        if (!node.isLeaf()) {
            writeSubtree(node.zero);
            writeSubtree(node.one);
        } else if (is16Bit(huff_)) {
            HuffEncode(huff_.lowTree, u8(node.zero));
            HuffEncode(huff_.highTree, u8(node.zero >> 8));
        } else {
            putBits(node.zero, 8);
        }
    }

    Huff& huff_;
    TreeNode* nodes_;
};

}  // namespace

ZOR_API(Huff*) HuffOpen(uint8_t is8bit) {
    Owned<Encoder> huff = allocateRecord<Encoder>("huff");
    if (!huff) return nullptr;
    const u32 symbols = is8bit ? 256 : 65536;
    huff->tables = allocateArray<u8>(symbols * (sizeof(u8) + sizeof(u32)), "huff");
    if (!huff->tables) return nullptr;
    huff->lengths = huff->tables.get();
    huff->counts = reinterpret_cast<u32*>(huff->lengths + symbols);
    if (!is8bit) {
        huff->lowTree = HuffOpen(1);
        huff->highTree = HuffOpen(1);
        if (!huff->lowTree || !huff->highTree) return nullptr;
    }
    return huff.release();
}

ZOR_API(void) HuffClose(Huff* huff) {
    const Owned<Encoder> closed(recordOf<Encoder>(huff));
}

ZOR_API(void) HuffSetOutput(Huff* huff, ZorFile* file) {
    huff->output = file;
    if (is16Bit(*huff)) huff->lowTree->output = huff->highTree->output = file;
}

ZOR_API(void) HuffInitStats(Huff* huff) {
    std::ranges::fill(countsOf(*huff), 0);
    std::ranges::fill(huff->escapes, 0);
    huff->hasStatistics = 0;
    HuffInitLasts(huff);
}

ZOR_API(void) HuffInitLasts(Huff* huff) {
    std::ranges::fill(huff->recent, 0);
}

ZOR_API(void) HuffAddStat(Huff* huff, uint16_t value) {
    huff->hasStatistics = 1;
    if (!is16Bit(*huff)) {
        huff->counts[u8(value)]++;
        return;
    }
    const u32* match = std::ranges::find(huff->recent, value);
    if (match != std::end(huff->recent)) huff->escapes[match - huff->recent]++;
    // A value needs a leaf of its own in case its escape gets none.
    if (match == std::end(huff->recent) || huff->counts[value] == 0) huff->counts[value]++;
    remember(*huff, value);
}

ZOR_API(int32_t) HuffStartEncode(Huff* huff) {
    constexpr i32 EmptyTreeSize = 12;
    HuffInitLasts(huff);
    huff->inputBytes = huff->bits = huff->tooLong = 0;
    if (!huff->hasStatistics) {
        ZorFilePutBits(huff->output, 0, 1);
        return EmptyTreeSize;
    }
    if (is16Bit(*huff) && !chooseEscapes(*huff)) return Failed;
    const std::span<u32> counts = countsOf(*huff);
    const size_t values = counts.size() - std::ranges::count(counts, 0u);
    const Owned<TreeNode[]> nodes = allocateArray<TreeNode>(2 * values, "huff");
    if (values == 0 || !nodes) return Failed;
    return TreeWriter(*huff, nodes.get()).write();
}

ZOR_API(void) HuffEncode(Huff* huff, uint16_t value) {
    u32 symbol = u8(value);
    if (is16Bit(*huff)) {
        symbol = value;
        for (u32 i = 0; i < 3 && symbol == value; i++) {
            // An escape is a count until the tree has been started.
            const u16 escape = u16(huff->escapes[i]);
            if (value == huff->recent[i] && huff->lengths[value] > huff->lengths[escape]) symbol = escape;
        }
        remember(*huff, value);
    }
    ZorFilePutBits(huff->output, huff->counts[symbol], huff->lengths[symbol]);
    huff->inputBytes += is16Bit(*huff) ? 2 : 1;
    huff->bits += huff->lengths[symbol];
}
