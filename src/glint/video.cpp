// A frame is runs of 4 x 4 blocks in raster order. Here a block's row is one word, its left pixel lowest.
#include "glint/video.h"

namespace zor::glint {
namespace {

enum BlockType : u32 { TwoColor, Full, Skip, Solid };

using Block = std::array<u32, 4>;

// Codes 0 to 58 give runs of 1 to 59, and the last five give powers of two: 59 gives 128 and 63
// gives 2048.
constexpr u32 runLength(u32 code) {
    return code < 59 ? code + 1 : 128u << (code - 59);
}

// Takes a pixel of at most 0xFF, since a larger value would carry into its neighbours. 0x2A
// becomes 0x2A2A2A2A.
constexpr u32 fourTimes(u32 pixel) {
    return pixel * 0x01010101;
}

// All ones in each pixel whose bit of the index is set.
constexpr auto PixelMasks = [] {
    std::array<u32, 16> masks{};
    // The multiplication puts bit k of the index at bit 8k, and the factor 0xFF widens it to a
    // whole pixel. Index 5 gives 0x00010001 and then 0x00FF00FF.
    for (u32 i = 0; i < 16; i++) masks[i] = (i * 0x00204081 & 0x01010101) * 0xFF;
    return masks;
}();

class FrameDecoder {
public:
    FrameDecoder(ByteSpan data, const GlintWorkspace& workspace, const GlintOutputInfo& output)
        : bits_(data),
          masks_(workspace.trees[MonoMaskTree]),
          colors_(workspace.trees[MonoColorTree]),
          pairs_(workspace.trees[FullTree]),
          types_(workspace.trees[TypeTree]),
          output_(output) {}

    void decode() {
        // A width of no blocks must stop here, because skip() divides by it.
        if (!types_.present() || output_.blocksAcross == 0) return;
        while (blockRow_ < output_.blockRows) {
            const u32 symbol = types_.next(bits_);
            // The low two bits are the type, the next six the run code, and the high byte the
            // colour of a solid run. 0x2A0F is Solid with code 3, so four blocks of colour 0x2A.
            const u32 run = runLength(symbol >> 2 & 63);
            switch (BlockType(symbol & 3)) {
            case TwoColor: twoColorRun(run); break;
            case Full: fullRun(run); break;
            case Skip: skip(run); break;
            case Solid: solidRun(run, fourTimes(symbol >> 8)); break;
            }
        }
    }

private:
    // Moves on without painting. With 160 blocks across, column 150 and a run of 20, it ends at
    // column 10 of the next row. A long run may pass the last row, which ends the loops.
    void skip(u32 run) {
        column_ += run;
        if (column_ < output_.blocksAcross) return;
        blockRow_ += column_ / output_.blocksAcross;
        column_ %= output_.blocksAcross;
    }

    // Pixel stores may alias any member, so the loop works on copies.
    template <class NextBlock>
    void paint(u32 run, NextBlock nextBlock) {
        const u32 rowStep = output_.rowStep;
        const u32 copyStep = output_.copyStep;
        BitReader bits = bits_;
        while (run > 0 && blockRow_ < output_.blockRows) {
            const u32 count = std::min(run, output_.blocksAcross - column_);
            // Four rows per block and four bytes per block share the factor 4. With a rowStep of
            // 640, block row 2 and column 3 start at byte 5132.
            u8* at = output_.buffer + (blockRow_ * rowStep + column_) * 4;
            for (const u8* end = at + count * 4; at != end; at += 4) {
                const Block block = nextBlock(bits);
                store(at, rowStep, block);
                if (copyStep != 0) store(at + copyStep, rowStep, block);
            }
            skip(count);
            run -= count;
        }
        // Without this the next type symbol would be read from where the run's data began.
        bits_ = bits;
    }

    static void store(u8* at, u32 rowStep, const Block& block) {
        storeLe(at, block[0]);
        storeLe(at + rowStep, block[1]);
        storeLe(at + 2 * rowStep, block[2]);
        storeLe(at + 3 * rowStep, block[3]);
    }

    void solidRun(u32 run, u32 row) {
        paint(run, [row](BitReader&) { return Block{row, row, row, row}; });
    }

    void twoColorRun(u32 run) {
        // The run still advances the position, so that the blocks after it land in their places.
        if (!colors_.present() || !masks_.present()) return skip(run);
        paint(run, [this](BitReader& bits) {
            const u32 colors = colors_.next(bits);
            const u32 mask = masks_.next(bits);
            const u32 clear = fourTimes(colors & 0xFF);
            const u32 toSet = clear ^ fourTimes(colors >> 8);
            // The exclusive or picks clear where a mask bit is 0 and the other colour where it is
            // 1. Colours 0x0510 with mask bits 3 give 0x10100505, so the two left pixels are 05.
            const auto row = [=](u32 y) { return clear ^ (toSet & PixelMasks[mask >> 4 * y & 15]); };
            return Block{row(0), row(1), row(2), row(3)};
        });
    }

    void fullRun(u32 run) {
        // In these modes a 1 means doubled pixels, 01 doubled rows and 00 full detail. The bits
        // are taken even when the tree is absent, since they are part of the data either way.
        const bool doublePixels = output_.fullModes && bits_.readBit();
        const bool doubleRows = output_.fullModes && !doublePixels && bits_.readBit();
        if (!pairs_.present()) return skip(run);
        if (doublePixels) {
            paint(run, [this](BitReader& bits) { return withRowsDoubled({wideRow(bits), wideRow(bits)}); });
        } else if (doubleRows) {
            paint(run, [this](BitReader& bits) { return withRowsDoubled({fullRow(bits), fullRow(bits)}); });
        } else {
            // Each row reads from the bits, so the order counts. Braces evaluate from left to
            // right, which function arguments would not guarantee.
            paint(run, [this](BitReader& bits) {
                return Block{fullRow(bits), fullRow(bits), fullRow(bits), fullRow(bits)};
            });
        }
    }

    static Block withRowsDoubled(std::array<u32, 2> rows) { return {rows[0], rows[0], rows[1], rows[1]}; }

    [[gnu::always_inline]] u32 fullRow(BitReader& bits) {
        // The right pair comes first in the data, so the two reads must stay separate statements.
        // 0x0403 and then 0x0201 give 0x04030201.
        const u32 right = pairs_.next(bits);
        return right << 16 | pairs_.next(bits);
    }

    [[gnu::always_inline]] u32 wideRow(BitReader& bits) {
        const u32 pair = pairs_.next(bits);
        // Spreads the two pixels apart and doubles each: 0x0201 becomes 0x00020001 and then
        // 0x02020101.
        return ((pair << 8 | pair) & 0x00FF00FF) * 0x0101;
    }

    BitReader bits_;
    SymbolReader masks_;
    SymbolReader colors_;
    SymbolReader pairs_;
    SymbolReader types_;
    const GlintOutputInfo output_;
    // Counted in blocks, and below blocksAcross whenever a run starts, as paint() subtracts it
    // from that.
    u32 column_ = 0;
    u32 blockRow_ = 0;
};

}  // namespace

void GlintDecodeVideo(ByteSpan data, const GlintWorkspace& workspace, const GlintOutputInfo& output) {
    FrameDecoder(data, workspace, output).decode();
}

}  // namespace zor::glint
