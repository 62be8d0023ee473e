#include "glint/trees.h"

#include "core/popmal.h"
#include "glint/allocation.h"
#include "glint/workspace.h"

namespace zor::glint {
namespace {

// How many 1-branches may be outstanding. It also bounds the walk that the zeros behind a frame's data cause.
constexpr u32 StackDepth = 512;

// Reads a tree in pre-order and the bit that ends it. Returns its nodes, or 0 when it outgrows the room, the
// stack or the data.
template <class ReadLeaf>
u32 readNodes(BitReader& bits, std::span<Node> room, ReadLeaf readLeaf) {
    u32 waiting[StackDepth];
    u32 depth = 0;
    for (u32 at = 0; at < room.size(); at++) {
        if (bits.readBit()) {
            if (depth == StackDepth) return 0;
            waiting[depth++] = at;
            continue;
        }
        room[at] = readLeaf();
        if (depth == 0) {
            bits.skip(1);
            return bits.overrun() ? 0 : at + 1;
        }
        room[waiting[--depth]] = Node(Node::Inner, at + 1);
    }
    return 0;
}

// The format counts a place behind the tree for each escape that has no leaf.
u32 placesBehindTree(const bool (&hasLeaf)[3]) {
    if (!hasLeaf[2]) return hasLeaf[1] ? 2 : 3;
    if (!hasLeaf[1]) return 2;
    return hasLeaf[0] ? 0 : 1;
}

// An absent byte tree means the last one of its kind, so these two last through the whole block.
struct LeafCoding {
    ByteTree low;
    ByteTree high;
};

bool GlintReadTree(BitReader& bits, LeafCoding& coding, std::span<Node> room, WordTree& tree) {
    if (!bits.readBit()) return !bits.overrun();
    if (!coding.low.read(bits) || !coding.high.read(bits)) return false;
    if (!coding.low.present() || !coding.high.present()) return false;

    const u32 escapes[3] = {bits.read(16), bits.read(16), bits.read(16)};
    bool hasLeaf[3] = {};
    const u32 count = readNodes(bits, room, [&] {
        const u32 low = coding.low.decode(bits);
        const u32 value = coding.high.decode(bits) << 8 | low;
        const auto kind = Node::Kind(std::ranges::find(escapes, value) - escapes);
        if (kind == Node::Literal) return Node(kind, value);
        hasLeaf[kind] = true;
        return Node(kind, 0);
    });
    if (count == 0 || count + placesBehindTree(hasLeaf) > room.size()) return false;
    tree.build(room.data());
    return true;
}

}  // namespace

bool ByteTree::read(BitReader& bits) {
    if (!bits.readBit()) return true;
    if (readNodes(bits, nodes_, [&] { return Node(Node::Literal, bits.read(8)); }) == 0) return false;
    table_.build(nodes_);
    return true;
}

Owned<GlintWorkspace> GlintUnpackTrees(ByteSpan block, const u32 (&treeSize)[VideoTreeCount]) {
    // A node takes at least one bit of the block, whatever the header claims.
    const auto roomFor = [&](u32 size) {
        return u32(std::min<u64>({size / sizeof(Node), u64{block.size()} * 8, Node::MostInTree}));
    };
    u32 nodeCount = 0;
    for (const u32 size : treeSize) nodeCount += roomFor(size);

    Node* nodes = nullptr;
    PopmalPieces<1> pieces;
    popmalAdd(pieces, nodeCount * sizeof(Node), &nodes);
    Owned<GlintWorkspace> workspace = popmalRecord<GlintWorkspace>(pieces, BufferTag);
    const Owned<LeafCoding> coding = allocateRecord<LeafCoding>(BufferTag);
    if (!workspace || !coding) return nullptr;

    BitReader bits(block);
    for (u32 i = 0; i < VideoTreeCount; i++) {
        const std::span room(nodes, roomFor(treeSize[i]));
        if (!GlintReadTree(bits, *coding, room, workspace->trees[i])) return nullptr;
        nodes += room.size();
    }
    return workspace;
}

}  // namespace zor::glint
