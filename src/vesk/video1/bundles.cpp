/*
 * Fills nine separate value buffers from one bit stream, so that block decoding can later take
 * values without parsing them. Constructing a Bundles lays the buffers out in the caller's memory
 * and reads the code trees; after that, refill runs before each row of blocks. It visits the
 * bundles in stream order, and beginRefill decides for each whether a count follows and how many
 * bytes to write. A bundle that still holds items reads no bits, so changing the order or skipping
 * one would misread what comes after.
 */
#include "vesk/video1/bundles.h"

#include <bit>
#include <numeric>

#include "core/checked_size.h"

namespace zor::vesk {
namespace {

// A refill may bring this many items more than one row of blocks can use.
constexpr u32 Surplus = 512;

constexpr struct BundleShape {
    u32 itemsPer16Pixels;
    u32 itemSize;
    // Lies beyond what a refill may write. A block that starts on the last item and takes 64
    // colours reads 63 bytes past the items.
    u32 slack;  // bytes

    // A width of 640 has 80 blocks, so at 128 per 16 pixels a row can use 5120 items, 64 a block.
    u32 itemsPerRow(u32 width) const { return width / 8 * itemsPer16Pixels / 2; }
    u32 capacity(u32 width) const { return alignUp((itemsPerRow(width) + Surplus) * itemSize, 16); }
} Shapes[BundleCount] = {{2, 1, 0}, {1, 1, 0}, {128, 1, 64}, {16, 1, 8}, {2, 1, 0},
                         {2, 1, 0}, {2, 2, 0}, {2, 2, 0},    {96, 1, 64}};

// Reads the count of a refill and returns the bytes that it must fill: none for a bundle that is not used
// up, or that the count kills for the rest of the plane.
std::span<u8> beginRefill(Vesk1Bundle& bundle, BitReader& bits, u32 itemSize = 1) {
    // A used-up bundle has its cursor exactly on its end. One that is parked or overdrawn fails
    // this test and so reads no count bits.
    if (bundle.cursor != bundle.end) return {};
    const u32 count = bits.read(bundle.countBits);
    if (count == 0 || count > bundle.largestCount) {
        // This leaves the cursor at buffer + 4 and the end at buffer: hasItems is false, yet the
        // bundle does not look used up.
        bundle.park();
        bundle.end = bundle.buffer;
        return {};
    }
    bundle.cursor = bundle.buffer;
    bundle.end = bundle.buffer + count * itemSize;
    return {bundle.cursor, bundle.end};
}

void fill(std::span<u8> items, u32 value) {
    std::memset(items.data(), u8(value), items.size());
}

// Zero has no sign bit.
i32 withSign(u32 magnitude, BitReader& bits) {
    // Peeks before knowing whether the bit belongs to this value. With magnitude 5 and a set bit,
    // (5 ^ -1) + 1 is -5. With magnitude 0 the result is 0 whatever the bit, which stays for the
    // next read.
    const i32 negative = -i32(bits.peek(1));
    bits.skip(magnitude != 0);
    return (i32(magnitude) ^ negative) - negative;
}

// Symbols below 12 are literal types; 12 to 15 repeat the last literal 4, 8, 12 or 32 times. A
// repeat with no literal before it repeats 0.
void Vesk1ReadBlockTypes(Vesk1Bundle& bundle, BitReader& bits) {
    constexpr u32 FirstRepeat = 12;
    constexpr u8 Repeats[] = {4, 8, 12, 32};

    std::span<u8> items = beginRefill(bundle, bits);
    if (items.empty()) return;
    if (bits.readBit()) return fill(items, bits.read(4));
    u32 previous = 0;
    while (!items.empty()) {
        const u32 symbol = bundle.tree.read(bits);
        if (symbol < FirstRepeat) {
            items[0] = u8(previous = symbol);
            items = items.subspan(1);
            continue;
        }
        const u32 repeat = Repeats[symbol - FirstRepeat];
        // A repeat too long for the remaining items ends the refill, and they keep the buffer's
        // older bytes.
        if (repeat > items.size()) return;
        // Four items per store, which works because each repeat is a multiple of 4: 8 items of
        // type 3 are two stores of 0x03030303.
        for (u32 at = 0; at < repeat; at += 4) storeLe(&items[at], previous * 0x01010101);
        items = items.subspan(repeat);
    }
}

void Vesk1ReadPatterns(Vesk1Bundle& bundle, BitReader& bits) {
    for (u8& item : beginRefill(bundle, bits)) {
        // The low nibble comes first: symbols 5 and 10 make 0xA5.
        const u32 low = bundle.tree.read(bits);
        item = u8(bundle.tree.read(bits) << 4 | low);
    }
}

// Items are two's complement bytes, which the block decoder reads back as i8.
void Vesk1ReadMotion(Vesk1Bundle& bundle, BitReader& bits) {
    const std::span<u8> items = beginRefill(bundle, bits);
    if (items.empty()) return;
    if (bits.readBit()) return fill(items, u32(withSign(bits.read(4), bits)));
    for (u8& item : items) item = u8(withSign(bundle.tree.read(bits), bits));
}

void Vesk1ReadDc(Vesk1Bundle& bundle, BitReader& bits, bool isSigned) {
    constexpr u32 GroupSize = 8;

    const std::span<u8> bytes = beginRefill(bundle, bits, sizeof(i16));
    if (bytes.empty()) return;
    i16 value = i16(isSigned ? withSign(bits.read(10), bits) : i32(bits.read(11)));
    storeLe(bytes.data(), value);
    u32 deltaBits = 0;
    for (u32 i = 1; i < bytes.size() / sizeof value; i++) {
        // One delta width serves eight items, so it is read at items 1, 9, 17 and so on. From 100,
        // deltas of 5 and -2 give 105 and 103.
        if (i % GroupSize == 1) deltaBits = bits.read(4);
        value = i16(value + withSign(bits.read(deltaBits), bits));
        storeLe(&bytes[i * sizeof value], value);
    }
}

void Vesk1ReadNibbles(Vesk1Bundle& bundle, BitReader& bits) {
    const std::span<u8> items = beginRefill(bundle, bits);
    if (items.empty()) return;
    if (bits.readBit()) return fill(items, bits.read(4));
    for (u8& item : items) item = u8(bundle.tree.read(bits));
}

}  // namespace

BundleSizes Vesk1BundleSizes(u32 lumaWidth) {
    BundleSizes sizes{};
    std::ranges::transform(Shapes, sizes.begin(),
                           [&](const BundleShape& shape) { return shape.capacity(lumaWidth) + shape.slack; });
    return sizes;
}

u32 bundleMemorySize(const BundleSizes& sizes) {
    return std::accumulate(sizes.begin(), sizes.end(), 0u);
}

// The width may be smaller than the one that sizes was made for, but not larger, or a refill could
// run past its buffer.
Bundles::Bundles(BitReader& bits, u32 width, u8* memory, const BundleSizes& sizes, bool signedColours)
    : signedColours_(signedColours) {
    for (u32 kind = 0; kind < BundleCount; memory += sizes[kind++]) {
        const BundleShape& shape = Shapes[kind];
        Vesk1Bundle& bundle = bundles_[kind];
        bundle.cursor = bundle.end = bundle.buffer = memory;
        // The field's width follows from the plane's: for block types at 640 pixels, 80 + 511 =
        // 591 takes 10 bits. Such a field reaches 1023, more than the 592 items that fit, hence
        // the check against largestCount.
        bundle.countBits = u32(std::bit_width(shape.itemsPerRow(width) + Surplus - 1));
        bundle.largestCount = shape.capacity(width) / shape.itemSize;
    }
    vesk1ReadTrees(bits);
}

// Trees come in this order in the stream. The two DC bundles have none, as their values are plain
// bit fields.
void Bundles::vesk1ReadTrees(BitReader& bits) {
    for (const BundleKind kind : {BlockTypes, SubTypes}) VeskReadTree(bits, bundles_[kind].tree);
    for (SymbolTree& tree : highNibbleTrees_) VeskReadTree(bits, tree);
    for (const BundleKind kind : {Colours, Patterns, MotionX, MotionY, Runs})
        VeskReadTree(bits, bundles_[kind].tree);
}

void Bundles::vesk1ReadColors(BitReader& bits) {
    const std::span<u8> items = beginRefill(bundles_[Colours], bits);
    if (items.empty()) return;
    const bool allSame = bits.readBit();
    const std::span<u8> coded = allSame ? items.first(1) : items;
    u32 high = colourContext_;
    for (u8& item : coded) {
        // Each high nibble picks the tree for the next one, across refills too. The context is the
        // coded nibble, not the one after the signed conversion.
        high = highNibbleTrees_[high].read(bits);
        item = u8(high << 4 | bundles_[Colours].tree.read(bits));
    }
    colourContext_ = high;
    if (signedColours_) {
        // Coded 5 becomes 133; coded 133, which is 5 with the top bit set, becomes 123.
        for (u8& item : coded) item = u8(item < 128 ? 128 + item : 256 - item);
    }
    if (allSame) fill(items, items[0]);
}

// Flattened, so that the copy of the reader stays in registers while bytes are stored.
[[gnu::flatten]] void Bundles::refill(BitReader& planeBits) {
    BitReader bits = planeBits;
    Vesk1Bundle& x = bundles_[MotionX];
    Vesk1Bundle& y = bundles_[MotionY];
    Vesk1ReadBlockTypes(bundles_[BlockTypes], bits);
    Vesk1ReadBlockTypes(bundles_[SubTypes], bits);
    vesk1ReadColors(bits);
    Vesk1ReadPatterns(bundles_[Patterns], bits);
    Vesk1ReadMotion(x, bits);
    Vesk1ReadMotion(y, bits);
    // Blocks test only MotionY for items, so MotionX is put at the same offset and both give parts
    // of one vector.
    x.cursor = x.buffer + (y.cursor - y.buffer);
    Vesk1ReadDc(bundles_[IntraDc], bits, false);
    Vesk1ReadDc(bundles_[InterDc], bits, true);
    Vesk1ReadNibbles(bundles_[Runs], bits);
    planeBits = bits;
}

}  // namespace zor::vesk
