// What the vectors cannot show: planes that break the format's rules.
#include "vesk/video1/plane.h"

#include <map>

#include "support/files.h"
#include "vesk/video1/frame.h"

namespace zor::vesk {
namespace {

// The position is the number written to the stream, so the order matters. 10 and 11, used below,
// lie just beyond the last type.
enum Type { Skip, Scaled, Motion, RunBlock, Residue, Intra, Fill, Inter, Pattern, Raw };

using Items = std::vector<int>;

// Writes a plane of three by three blocks, in which every count has ten bits and every tree is plain nibbles.
class Vesk1Plane : public testing::Test {
protected:
    static constexpr u32 Side = 24;
    static constexpr u8 Untouched = '.';
    static constexpr u8 Reference = 'r';

    Vesk1Plane() { restart(); }

    void restart() {
        bytes.clear();
        bitCount = 0;
        for (u32 tree = 0; tree < 23; tree++) put(0, 4);
    }

    void put(u32 value, u32 count) {
        for (u32 i = 0; i < count; i++, bitCount++) {
            // Bits go in from the lowest up, and the data grows by whole 32-bit words: bit 32
            // makes it eight bytes long.
            bytes.resize(bitCount / 32 * 4 + 4);
            bytes[bitCount / 8] |= (value >> i & 1) << bitCount % 8;
        }
    }

    void putRefill(BundleKind kind, const Items& items) {
        put(u32(items.size()), 10);
        // A zero bit says that the items are written one by one. A one, as in
        // DiesOfACountBeyondTheBuffer, gives a single value for all of them.
        if (!items.empty()) put(0, 1);
        for (const int item : items) {
            // A colour is two nibbles, high one first, and the next put keeps only the low four
            // bits: 'a' is 6, then 1. Motion is a size and, unless zero, a sign bit.
            if (kind == Colours) put(item >> 4, 4);
            put(std::abs(item), 4);
            if ((kind == MotionX || kind == MotionY) && item != 0) put(item < 0, 1);
        }
    }

    // The first refill of all bundles; those without items die.
    void putBundles(std::map<BundleKind, Items> bundles) {
        for (int kind = 0; kind < BundleCount; kind++) putRefill(BundleKind(kind), bundles[BundleKind(kind)]);
    }

    // The top left pixel of each block.
    std::string decode() {
        const BundleSizes sizes = Vesk1BundleSizes(Side);
        test::Bytes memory(bundleMemorySize(sizes), '?');
        const test::Bytes reference(Side * Side, Reference);
        pixels.assign(Side * Side, Untouched);
        result = VeskDecodePlane(
            {bytes, reference.data(), pixels.data(), Side, Side, Side, memory.data(), sizes, false});
        std::string corners;
        for (u32 block = 0; block < 9; block++) corners += char(pixels[block / 3 * 8 * Side + block % 3 * 8]);
        return corners;
    }

    test::Bytes bytes;
    u32 bitCount = 0;
    test::Bytes pixels;
    PlaneResult result{};
};

TEST_F(Vesk1Plane, LeavesBlocksWithoutAUsableType) {
    putBundles({{BlockTypes, {Skip, 10, Fill, 11, Skip}}, {Colours, {'a', 'b'}}});
    // The refill after the five types has no items, which ends the bundle, so the last four blocks
    // stay untouched.
    put(0, 10);
    EXPECT_EQ(decode(), "r.a.r....");
    EXPECT_EQ(result.skipCount, 2u);
    EXPECT_EQ(result.bytesUsed, bytes.size());
}

TEST_F(Vesk1Plane, TakesMotionSourcesUpToThePlanesEnds) {
    // A source may start anywhere from offset 0 to 16 * 24 + 16 = 400. Block 2 at (16, 0) moved by
    // (7, -1) starts at -1 and block 5 at (16, 8) moved by (1, 8) at 401, so both are left alone,
    // while block 4 lands on 400 exactly. Later blocks still get their own vectors.
    putBundles({{BlockTypes, {Motion, Motion, Inter, Skip, Motion, Residue, Fill, Motion, Motion}},
                {Colours, {'a', 'b'}},
                {MotionX, {-1, -8, 7, 8, 1, 9, 0}},
                {MotionY, {0, 0, -1, 8, 8, 0, 0}}});
    EXPECT_EQ(decode(), ".r.rr.a.r");
}

TEST_F(Vesk1Plane, PassesOverScaledAreasThatCannotBe) {
    // The types fall on blocks 0, 2, 3, 5, 6, 7 and 8, as a scaled area is two blocks wide and
    // high. The one at 0 has a subtype that cannot be scaled, 2 has no column to its right and 6
    // no row below.
    putBundles({{BlockTypes, {Scaled, Scaled, Scaled, Fill, Scaled, Fill, Fill}},
                {SubTypes, {Motion, Fill, Fill}},
                {Colours, {'a', 'b', 'c'}}});
    EXPECT_EQ(decode(), ".....a.bc");
}

TEST_F(Vesk1Plane, GivesStaleItemsFromADeadBundle) {
    putBundles({{BlockTypes, {Fill, Raw, Pattern}}});
    EXPECT_EQ(decode(), "???......");
}

TEST_F(Vesk1Plane, GivesZerosFromADeadBundleWhateverTheFrameBeforeLeft) {
    putBundles({{BlockTypes, {Fill, Raw, Pattern}}});
    test::Bytes frame;
    // The plane's data follows a length that counts its own four bytes.
    test::put32(frame, u32(4 + bytes.size()));
    frame.insert(frame.end(), bytes.begin(), bytes.end());

    const BundleSizes sizes = Vesk1BundleSizes(Side);
    test::Bytes memory(bundleMemorySize(sizes), '?');  // as a frame before might have left it
    test::Bytes reference(Side * Side, Reference);
    pixels.assign(Side * Side, Untouched);
    VeskPlaneSet set{};
    set.count = 2;
    set.lumaWidth = set.lumaHeight = Side;
    set.buffers[0].luma = {reference.data(), Side};
    set.buffers[1].luma = {pixels.data(), Side};
    VeskDecodeFrame1({frame, false, false}, {.alpha = false, .luma = true, .chroma = false}, set, sizes,
                     memory.data());

    std::string corners;
    for (u32 block = 0; block < 9; block++) corners += char(pixels[block / 3 * 8 * Side + block % 3 * 8]);
    // The memory held '?' as in the test before, yet zeros come out: decoding a whole frame clears
    // it first, decoding a plane alone does not.
    EXPECT_EQ(corners, std::string(3, '\0') + "......");
}

TEST_F(Vesk1Plane, DiesOfACountBeyondTheBuffer) {
    // 528 equal types are the most that the buffer for this width takes. One more ends the bundle,
    // and no block is written. The 96 zero bits that follow cover the empty counts of the other
    // eight bundles.
    for (const u32 count : {528, 529}) {
        restart();
        put(count, 10);
        put(1, 1);
        put(Skip, 4);
        put(0, 32);
        put(0, 32);
        put(0, 32);
        EXPECT_EQ(decode(), count == 528 ? "rrrrrrrrr" : ".........");
    }
}

TEST_F(Vesk1Plane, StopsAfterTheWordBeyondItsData) {
    putBundles({{BlockTypes, Items(9, Intra)}});  // each takes eight bits
    ASSERT_EQ(bitCount, 7 * 32 - 5);
    // The data now ends at bit 256. From bit 219 four blocks end at 251, and the fifth starts
    // inside the data but ends at 259. It is still decoded, the sixth is not.
    put(0, 32);
    EXPECT_EQ(decode().find(Untouched), 5u);
}

TEST_F(Vesk1Plane, KeepsTheRunBlockBeforeWhereRunsOvershoot) {
    // A run of n covers n + 1 pixels. The second block gets 3 * 16 + 8 = 56 pixels of 'b', then a
    // run of 9 that would reach 65. It is dropped, so the last row shows the 'a' of the block
    // before.
    putBundles({{BlockTypes, {RunBlock, RunBlock}},
                {Colours, {'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'c'}},
                {Runs, {15, 15, 15, 15, 15, 15, 15, 7, 8, 0}}});
    for (u32 block = 0; block < 2; block++) {
        put(7, 4);  // row by row
        put(0xF, 4);
    }
    decode();
    EXPECT_EQ(std::pair(pixels[6 * Side + 8], pixels[7 * Side + 8]), std::pair(u8{'b'}, u8{'a'}));
}

TEST(Vesk1Trees, FillTheMapUpWhenASymbolIsNamedTwice) {
    // Tree 1, listed, two symbols: 15 and 15. Then the codes of indices 0, 1 and 15.
    test::Bytes bytes;
    // Indices 0 and 1 both name 15, and the symbols not named follow in order from 0. Fifteen are
    // left for fourteen places, so index 15 gets 13 and 14 drops out.
    test::put32(bytes, 1 | 1 << 4 | 1 << 5 | 0xFF << 8 | 0b11111'0001'0 << 16);
    BitReader bits(bytes);
    SymbolTree tree;
    VeskReadTree(bits, tree);
    for (const u32 symbol : {15, 15, 13}) EXPECT_EQ(tree.read(bits), symbol);
}

}  // namespace
}  // namespace zor::vesk
