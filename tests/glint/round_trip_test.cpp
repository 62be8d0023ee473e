// What the Huffman encoder writes, the decoder reads back.
#include <algorithm>
#include <array>
#include <random>

#include "core/file.h"
#include "glint/workspace.h"
#include "support/files.h"
#include "zorutil/huff.h"

namespace {

using namespace test;
using namespace zor;
using namespace zor::glint;

using Symbols = std::vector<u16>;

// Small values are likelier, and so are the last three symbols.
Symbols randomSymbols(size_t count, u32 range, u32 repeatPercent) {
    std::mt19937 random(range);
    Symbols symbols;
    while (symbols.size() < count) {
        const bool repeats = symbols.size() >= 3 && random() % 100 < repeatPercent;
        const u32 limit = 1 + random() % range;
        symbols.push_back(repeats ? symbols[symbols.size() - 1 - limit % 3] : u16(random() % limit));
    }
    return symbols;
}

// Counts that make each code one bit longer than the last.
Symbols skewedSymbols(u16 values) {
    Symbols symbols;
    for (u32 value = 0, count = 1, next = 2; value < values;
         value++, count = std::exchange(next, next + count)) {
        symbols.insert(symbols.end(), count, u16(value));
    }
    return symbols;
}

class HuffRoundTrip : public InScratchDirectory {
protected:
    // Writes the tree to "tree" and two frames of the symbols to "codes"; returns the tree's size.
    static i32 encode(bool is8Bit, const Symbols& symbols) {
        const OwnedFile tree(ZorFileCreate(0, "tree"));
        const OwnedFile codes(ZorFileCreate(0, "codes"));
        Huff* huff = HuffOpen(is8Bit);
        const auto pass = [&](auto step) {
            for (int frame = 0; frame < 2; frame++, HuffInitLasts(huff)) {
                for (const u16 symbol : symbols) step(huff, symbol);
            }
        };
        pass(HuffAddStat);
        HuffSetOutput(huff, tree.get());
        const i32 size = HuffStartEncode(huff);
        ZorFilePutBits(tree.get(), 0, 3);  // the other video trees are absent
        HuffSetOutput(huff, codes.get());
        pass(HuffEncode);
        HuffClose(huff);
        return size;
    }

    // Reads "tree" and "codes" back as a movie's first video tree.
    static void expectDecoded(const Symbols& symbols, i32 size) {
        ASSERT_GT(size, 0);
        const Owned<GlintWorkspace> workspace = GlintUnpackTrees(readFile("tree"), {u32(size), 0, 0, 0});
        ASSERT_TRUE(workspace);
        ASSERT_EQ(workspace->trees[0].present(), !symbols.empty());
        const Bytes codes = readFile("codes");
        BitReader bits(codes);
        for (int frame = 0; frame < 2; frame++) {
            SymbolReader reader(workspace->trees[0]);
            for (const u16 symbol : symbols) ASSERT_EQ(reader.next(bits), symbol);
        }
        EXPECT_EQ((bits.position() + 7) / 8, codes.size());
    }
};

// The escape values of a word tree's description, found past its two byte trees.
std::array<u32, 3> escapesWritten(const Bytes& description) {
    BitReader bits(description);
    bits.skip(1);
    for (int byteTree = 0; byteTree < 2; byteTree++) {
        if (!bits.readBit()) continue;
        // An inner node stands for two subtrees, a leaf for none.
        for (u32 subtrees = 1; subtrees != 0; subtrees--) {
            while (bits.readBit()) subtrees++;
            bits.skip(8);
        }
        bits.skip(1);
    }
    return {bits.read(16), bits.read(16), bits.read(16)};
}

TEST_F(HuffRoundTrip, ByteTrees) {
    for (const Symbols& symbols :
         {Symbols{}, Symbols(5, 200), skewedSymbols(16), randomSymbols(20000, 256, 0)}) {
        encode(true, symbols);
        const Bytes description = readFile("tree"), codes = readFile("codes");
        BitReader treeBits(description), bits(codes);
        ByteTree tree;
        ASSERT_TRUE(tree.read(treeBits));
        ASSERT_EQ(tree.present(), !symbols.empty());
        for (const u16 symbol : symbols) ASSERT_EQ(tree.decode(bits), symbol);
    }
}

TEST_F(HuffRoundTrip, WordTrees) {
    Symbols allButThree(65533);
    for (u16 i = 0; i < allButThree.size(); i++) allButThree[i] = i;
    const Symbols cases[] = {
        {},
        {0x1234},
        Symbols(100, 0),  // one value and one escape
        {5, 9, 5, 9, 5, 9},
        randomSymbols(3000, 65536, 0),
        randomSymbols(3000, 700, 60),
        randomSymbols(3000, 3, 0),
        allButThree,
    };
    for (const Symbols& symbols : cases) {
        SCOPED_TRACE(&symbols - cases);
        expectDecoded(symbols, encode(false, symbols));
    }
}

// With fewer than three values unused the escapes run on at 65535. Escapes that share a value get no leaf,
// however often they are used, and the others still do.
TEST_F(HuffRoundTrip, WordTreesWithOneToThreeValuesUnused) {
    Symbols eachEscape40Times;
    for (int i = 0; i < 40; i++) {
        for (const u16 symbol : {9, 9, 5, 6, 5, 6, 1, 2, 3}) eachEscape40Times.push_back(symbol);
    }
    const auto allBut = [](std::initializer_list<u32> unused, const Symbols& then) {
        Symbols symbols;
        for (u32 value = 0; value < 65536; value++) {
            if (std::ranges::find(unused, value) == unused.end()) symbols.push_back(u16(value));
        }
        symbols.insert(symbols.end(), then.begin(), then.end());
        return symbols;
    };
    const std::pair<Symbols, std::array<u32, 3>> cases[] = {
        {allBut({65535}, {}), {65535, 65535, 65535}},
        {allBut({65535}, eachEscape40Times), {65535, 65535, 65535}},
        {allBut({65534, 65535}, eachEscape40Times), {65534, 65535, 65535}},
        {allBut({7, 65535}, eachEscape40Times), {7, 65535, 65535}},
        {allBut({65533, 65534, 65535}, eachEscape40Times), {65533, 65534, 65535}},
    };
    for (const auto& [symbols, escapes] : cases) {
        SCOPED_TRACE(testing::Message() << "escapes " << escapes[0] << ", " << escapes[1] << " and with "
                                        << symbols.size() << " symbols");
        expectDecoded(symbols, encode(false, symbols));
        EXPECT_EQ(escapesWritten(readFile("tree")), escapes);
    }
}

}  // namespace
