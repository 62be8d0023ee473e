// The values that a plane's blocks need arrive apart from the blocks, in nine streams called bundles. Before
// each row of blocks, those that are used up are refilled from the plane's bits.
#pragma once

#include "vesk/video1/trees.h"

namespace zor::vesk {

// In stream order.
enum BundleKind {
    BlockTypes,
    SubTypes,
    Colours,
    Patterns,
    MotionX,
    MotionY,
    IntraDc,
    InterDc,
    Runs,
    BundleCount
};

// The bytes of each bundle's buffer, for planes up to this width.
using BundleSizes = std::array<u32, BundleCount>;
BundleSizes Vesk1BundleSizes(u32 lumaWidth);

// What the nine buffers take when laid end to end.
u32 bundleMemorySize(const BundleSizes& sizes);

struct Vesk1Bundle {
    u8* cursor;
    u8* end;  // the cursor is here when the bundle is used up, and beyond when it is dead or overdrawn
    u8* buffer;
    u32 countBits;
    u32 largestCount;
    SymbolTree tree;

    bool hasItems() const { return cursor < end; }

    // A block calls this once before it takes items. A damaged stream then gives it stale ones, and the
    // buffer's slack covers as many as one block can take.
    void prepare() {
        if (!hasItems()) park();
    }

    void park() { cursor = buffer + 4; }

    u8 next() { return *cursor++; }

    const u8* take(u32 bytes) {
        cursor += bytes;
        return cursor - bytes;
    }
};

class Bundles {
public:
    // Empty bundles for a plane of this width, with their buffers in memory and their trees read from bits.
    Bundles(BitReader& bits, u32 width, u8* memory, const BundleSizes& sizes, bool signedColours);

    void refill(BitReader& planeBits);

    Vesk1Bundle& operator[](BundleKind kind) { return bundles_[kind]; }

private:
    void vesk1ReadTrees(BitReader& bits);
    void vesk1ReadColors(BitReader& bits);

    std::array<Vesk1Bundle, BundleCount> bundles_;
    std::array<SymbolTree, 16> highNibbleTrees_;  // of a colour, by the high nibble before it
    u32 colourContext_ = 0;
    bool signedColours_;  // the older coding: sign and magnitude around 128
};

}  // namespace zor::vesk
