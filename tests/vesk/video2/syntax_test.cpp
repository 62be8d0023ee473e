// The layout, the codes and the clamps where the vectors do not reach: at their limits and beyond.
#include <gtest/gtest.h>

#include <algorithm>

#include "vesk/video2/edge_bitmaps.h"
#include "vesk/video2/motion.h"
#include "vesk/video2/slices.h"
#include "vesk/video2/syntax_flt.h"
#include "vesk/video2/syntax_int.h"

namespace zor::vesk {
namespace {

// Bits in reading order, with blanks at will. It expects that exactly these are read.
class Bits {
public:
    // The bytes start as all ones, so a '0' clears its bit and a '1' only moves on; bits fill each
    // byte from the lowest up. "0 1" gives 0xFE and a count of 2. Whatever lies behind the text
    // reads as ones. reader_ is built over bytes_, so it must stay declared after it.
    explicit Bits(const std::string& text) : text_(text), bytes_(text.size() / 8 + 9, 0xFF), reader_(bytes_) {
        for (const char bit : text) {
            if (bit == '0') bytes_[count_ / 8] ^= u8(1 << count_ % 8);
            count_ += bit != ' ';
        }
    }
    // For a temporary this runs at the end of the full expression, after the called function has
    // read its bits, so reading too few fails just as reading too many does.
    ~Bits() { EXPECT_EQ(reader_.position(), count_) << text_; }

    // Lets a temporary be passed where a BitReader& is expected, which could not bind to a
    // temporary reader directly.
    operator BitReader&() { return reader_; }

private:
    std::string text_;
    std::vector<u8> bytes_;
    BitReader reader_;
    u32 count_ = 0;
};

std::string times(size_t count, char bit) {
    return std::string(count, bit);
}

TEST(Vesk2Layout, FollowsRevisionHeightAndCode) {
    // QV2f ends at the true height, while the later signatures round up to a multiple of 32: 120
    // gives 128 and 720 gives 736. A slice may be empty, as are the last four of QV2j at 97 rows,
    // which all end at 128.
    const struct {
        const char signature[5];
        u32 height, code;
        std::vector<u32> endRows;
    } cases[] = {
        {"QV2f", 100, 3, {64, 100}}, {"QV2f", 32, 0, {32, 0}},
        {"QV2f", 31, 0, {0, 31}},    {"QV2g", 120, 3, {64, 128}},
        {"QV2g", 160, 0, {64, 160}}, {"QV2g", 96, 0, {96}},
        {"QV2h", 160, 0, {96, 160}}, {"QV2h", 720, 1, {256, 512, 736}},
        {"QV2i", 90, 2, {96}},       {"QV2j", 97, 3, {32, 64, 96, 128, 128, 128, 128, 128}},
    };
    for (const auto& [signature, height, code, endRows] : cases) {
        VeskSliceLayout layout = {};
        Vesk2SliceLayout(layout, height, fourCc(signature), 0x10 | code, 65);
        EXPECT_EQ(std::vector(layout.endRows, layout.endRows + layout.sliceCount), endRows)
            << signature << height;
        // At this width a seam between two slices takes 16 bytes: eight slices need 112, a single
        // slice none.
        EXPECT_EQ(Vesk2SeamScratchSize(layout), 16 * (endRows.size() - 1));
    }
    VeskSliceLayout firstGeneration = {};
    Vesk2SliceLayout(firstGeneration, 720, fourCc("VSKi"), 3, 65);
    EXPECT_EQ(firstGeneration.sliceCount, 2u);
    EXPECT_EQ(Vesk2SeamScratchSize(firstGeneration), 0u);
}

TEST(Vesk2Syntax, CutsABitmapRunAtTheLastLine) {
    EdgeBitmap bitmap;
    // The run starts at bit 1 and would be 21 long, but the limit of 9 is inclusive and leaves
    // bits 1 to 9 set. The whole code is still consumed.
    Vesk2ReadBitmap(bitmap, Bits("1  1 1 1111"), 9);  // 6 + 15 ones
    EXPECT_EQ((std::array{bitmap.nibble(0), bitmap.nibble(1), bitmap.nibble(2), bitmap.nibble(3)}),
              (std::array{0b1110u, 0b1111u, 0b0011u, 0u}));
}

TEST(Vesk2Syntax, KeepsQuantisersInRange) {
    // The final bit is the direction: 0 moves up from the previous quantiser, 1 moves down.
    // Integer results stop at 0 and 36, float results at 0 and 15.
    EXPECT_EQ(Vesk2ReadQuantInt(Bits("0000 11111 0"), 0), 36);
    EXPECT_EQ(Vesk2ReadQuantInt(Bits("0000 11111 0"), 36), 36);
    EXPECT_EQ(Vesk2ReadQuantInt(Bits("0001 1 1"), 3), 0);
    EXPECT_EQ(Vesk2ReadQuantFlt(Bits("00000 111 0"), 8), 15);
    EXPECT_EQ(Vesk2ReadQuantFlt(Bits("00000 100 1"), 8), 0);
}

TEST(Vesk2Syntax, ReadsIntegerDcResiduals) {
    // Below quantiser 8 the step stays that of 8.
    const std::string others = times(15, '0');
    // The first bit says whether residuals follow; if so, sixteen values are read, and others
    // supplies fifteen zeros. "10" is one step: 4 at quantiser 3, 5 at quantiser 9. "1110" is
    // three steps, at quantiser 36 of 512 each, hence 1536.
    const struct {
        std::string bits;
        u32 quantiser;
        bool present;
        i32 first;
    } cases[] = {
        {"0", 20, false, 0},
        {"1 0" + others, 20, true, 0},  // a lone 0 has no sign
        {"1 10 1" + others, 3, true, -4},
        {"1 10 1" + others, 0, true, -4},
        {"1 10 0" + others, 9, true, 5},
        {"1 1110 0" + others, 36, true, 1536},
        {"1 11110 1 0" + others, 16, true, 80},
        // Eleven ones and a twelfth in place of the 0 that ends them.
        {"1 111111111111 00000000 0" + others, 8, true, 1032},
    };
    for (const auto& [bits, quantiser, present, first] : cases) {
        std::array<i32, 16> differences = {};
        EXPECT_EQ(Vesk2ReadDcInt(Bits(bits), differences, quantiser), present) << bits;
        std::array<i32, 16> expected = {first};
        EXPECT_EQ(differences, expected) << bits;
    }
}

TEST(Vesk2Syntax, ReadsIntegerPatternsAndKinds) {
    constexpr FrameFlags Plain = {0x2000}, PlainResiduals = {0x42000};
    // The last bit copies the lower half of the pattern into the upper one if set; with flag
    // 0x40000 and nothing coded it is not read. In the final row 0 1010 gives nibble 5, low bit
    // first, each lone 1 an empty nibble and 0 0001 an 8: 0x8005, then copied up.
    const struct {
        u32 previous;
        FrameFlags flags;
        std::string bits;
        u32 pattern;
    } luma[] = {
        {0, Plain, "1 0", 0},
        {0, PlainResiduals, "1", 0},
        {0xFFFF, PlainResiduals, "1 1", 0xFFFFFFFF},
        {0x00FF, PlainResiduals, "0 " + times(16, '0') + " 0", 0xFFFF},
        {0x0FFF, Plain, "0 1111000000000000 0", 0xFFF0},  // inverted, with four coded: 16 bits
        {0x0007, Plain, "0 01010 1 1 00001 1", 0x80058005},
    };
    for (const auto& [previous, flags, bits, pattern] : luma) {
        EXPECT_EQ(Vesk2ReadLumaPatternInt(previous, Bits(bits), flags), pattern) << bits;
    }
    const struct {
        u32 previous;
        std::string bits;
        u32 pattern;
    } chroma[] = {{0x30003, "1", 0x3000F}, {0x10001, "1", 0x10000}, {0x30003, "0 1001 1", 0x90009}};
    for (const auto& [previous, bits, pattern] : chroma) {
        EXPECT_EQ(Vesk2ReadChromaPatternInt(previous, Bits(bits)), pattern) << bits;
    }

    // A code picks a place in the list, and the kind found there swaps with the one just ahead of
    // it. The first "01" takes MotionWithResidual from place 1 to the front, so the second "01"
    // finds Motion. The list carries over between codes, so their order matters.
    KindList kinds = {Motion, MotionWithResidual, Skip, Intra};
    const std::pair<std::string, MacroblockKind> codes[] = {
        {"01", MotionWithResidual},  {"01", Motion}, {"1", Motion}, {"000", Skip},
        {"000", MotionWithResidual}, {"001", Intra}, {"001", Skip}, {"1", Motion}};
    for (const auto& [bits, kind] : codes) EXPECT_EQ(Vesk2ReadBlockKind(Bits(bits), kinds), kind) << bits;
    EXPECT_EQ(kinds, (KindList{Motion, MotionWithResidual, Skip, Intra}));
}

TEST(Vesk2Syntax, EndsABlockOnSevenLastCoefficients) {
    // Run 55 and a level at 56; then seven levels from 57 fill the block, and no end symbol follows.
    BlockInt block;
    Vesk2ReadCoefsInt(block, Bits("001101011 111011 0 0  00111" + times(14, '0')), {Luma, false, 0, 1}, 0);
    EXPECT_EQ(block.count, 8u);
    EXPECT_EQ(block.lastPosition, 63u);
    for (const u32 n : {46, 39, 47, 54, 61, 62, 55, 63}) EXPECT_GT(block.coefficients[n], 0) << n;
    // 55 zeros leave nine other values: the eight checked above and one more outside them.
    EXPECT_EQ(std::count(block.coefficients, block.coefficients + 64, 0), 55);
}

TEST(Vesk2Syntax, ReadsFloatPatterns) {
    // A leading "11" returns the previous pattern after two bits. In the second row a single
    // nibble changes, from 1 to 2.
    const struct {
        u32 previous;
        std::string bits;
        u32 pattern;
    } luma[] = {
        {0x00110031, "11", 0x00110031},
        {0x00110031, "10 1 001", 0x00210031},
        {0x00110031, "10 1 1", 0x00110031},  // quadrant 1 repeats what quadrant 0 chose
        {0x00110031, "0 01000 1 1 00000 010", 0x00100111},
        {0x00110031, "0 1 1 1 1  1 1 011 1", 0x33113333},  // the nibbles before start from bits 4-7 and 20-23
        {0x00110031, "0 1 00000 01100 00000  1 1", 0x00010303},  // nothing to repeat after an empty quadrant
    };
    for (const auto& [previous, bits, pattern] : luma) {
        EXPECT_EQ(Vesk2ReadLumaPatternFlt(previous, Bits(bits)), pattern) << bits;
    }
    const struct {
        u32 previous;
        std::string bits;
        u32 pattern;
    } chroma[] = {{0x30003, "11", 0x30003}, {0x30003, "10 1", 0x30003}, {0x10003, "0 1100 0 0 1", 0x20003}};
    for (const auto& [previous, bits, pattern] : chroma) {
        EXPECT_EQ(Vesk2ReadChromaPatternFlt(previous, Bits(bits)), pattern) << bits;
    }
}

TEST(Vesk2Syntax, ReadsFloatDcValues) {
    std::array<i32, 4> differences = {};
    // "111" is extended by "11", which is 3, to a width of 7 + 3 = 10. The forty zeros are then
    // four differences of ten bits.
    EXPECT_EQ(Vesk2ReadDcFlt(Bits("111 11" + times(40, '0')), differences, 0), 10u);
    // The value is read low bit first and has a sign only if it is not zero. "11000000 1" is -3,
    // scaled by 2 for width 1 and by a step of 4, then added to 1024. At width 10 nothing is read
    // and the base is 0.
    const struct {
        std::string bits;
        u32 quantiser, width;
        i32 base;
    } firsts[] = {
        {"", 0, 10, 0},  // the differences carry all of it
        {"11000000 1", 0, 1, 1024 - 3 * 2 * 4},
        {"0000", 15, 0, 1024},
        {"100 0", 14, 2, 1024 + 4 * 32},
    };
    for (const auto& [bits, quantiser, width, base] : firsts) {
        EXPECT_EQ(readFirstDcFlt(Bits(bits), quantiser, width), base) << bits;
    }

    BlockFlt block;
    Vesk2ReadCoefsFlt(block, Bits("1 0 11"), {Luma, true, 0}, false, 0);  // a level at 1, then the end
    EXPECT_EQ(block.count, 1u);
    EXPECT_NE(block.coefficients[2], 0);
    EXPECT_EQ(std::count(block.coefficients + 1, block.coefficients + 64, 0.0f), 62);
}

TEST(Vesk2Syntax, ReadsTheLongestVectors) {
    const auto single = [](const std::string& x) {
        return Vesk2ReadMotionInt(Bits("1" + x + "1"), {}, {0x2000}).x[3];
    };
    // After n zeros and a 1 come n bits v. Half of 2^n + v is the size, and an even sum is
    // negative: four zeros and v = 0 give 16, so -8. After sixteen zeros no 1 follows, and 65536 +
    // 65535 gives 65535.
    EXPECT_EQ(single("0000 1 0000"), -8);
    EXPECT_EQ(single(times(15, '0') + "1" + times(15, '1')), 32767);
    EXPECT_EQ(single(times(16, '0') + times(16, '0')), -32768);
    EXPECT_EQ(single(times(16, '0') + times(16, '1')), 65535);

    // Width 10, three signs and a base for x; for y no differences, and a base all the same.
    const MotionVectors vectors = Vesk2ReadMotionFlt(
        Bits("111 11" + times(20, '1') + times(10, '0') + "1000000000 010 11000 0  000 11111 1"), {}, {0});
    // The base is 3 * 16 = 48. The differences are 1023, 1023, 0 and 1, and the three signs go to
    // those that are not zero. For y the base is -31 * 16 = -496.
    EXPECT_EQ(vectors.x, (VectorComponents{48 + 1023, 48 - 1023, 48, 48 + 1}));
    EXPECT_EQ(vectors.y, (VectorComponents{-496, -496, -496, -496}));
}

TEST(Vesk2Syntax, ReadsTheLongestCoefficients) {
    // Run 62 in table A, then level -1025 with a twelfth one in place of its terminator.
    BlockInt integer;
    Vesk2ReadCoefsInt(integer, Bits("001101011 011111" + times(12 + 9 + 1, '1')), {Luma, false, 36, 1}, 0);
    EXPECT_EQ(integer.lastPosition, 63u);
    // The product does not fit 32 signed bits, so the expected value is worked out unsigned and
    // then cut to 16 bits: -5820975 * 512 wraps to 1314628096, which shifts down to 10270532 and
    // ends as -18620.
    EXPECT_EQ(integer.coefficients[63], i16((u32(-1025 * 5679) * 512 + 64) >> 7));

    // A run of 63 would put the level at position 64, outside the block, so reading stops there.
    // The block is reused, so the count of 0 must be set afresh.
    Vesk2ReadCoefsInt(integer, Bits("001101011 111111"), {Luma, false, 0, 1}, 0);
    EXPECT_EQ(integer.count, 0u);

    // In tables A: level -1025, 1 + 59 further on level 1, and of seven more only the two that fit.
    BlockFlt floating;
    Vesk2ReadCoefsFlt(floating, Bits("000111010" + times(10, '1') + "10100100 110111 10  10100000 001 11"),
                      {Chroma1, false, 0}, false, 0);
    EXPECT_EQ(floating.count, 3u);
    // These comparisons are exact, so the expected product is formed in single precision too.
    EXPECT_EQ(floating.coefficients[1], -1025 * 0.17338f);
    EXPECT_EQ(floating.coefficients[61], 0.149031f);
    EXPECT_EQ(floating.coefficients[63], -0.052333f);
}

TEST(Vesk2Clamp, KeepsEveryPositionInsideThePlanes) {
    constexpr FrameFlags Older = {0}, KeepingParity = {0x20000};
    // The largest position is 2 * (size - 16): 96 for 64 rows and 0 for 16. With 0x20000 even
    // positions are held to 0 to 96 and odd ones to 5 to 91. Without it a negative position ends
    // up at the high end: -2 gives 96 and -3 gives 86.
    const struct {
        u32 size;
        i32 position;
        u32 older, keepingParity;
    } cases[] = {
        {64, -3, 86, 5},  {64, -2, 96, 0},  {64, 3, 4, 5},    {64, 5, 5, 5},    {64, 89, 89, 89},
        {64, 91, 86, 91}, {64, 96, 96, 96}, {64, 97, 86, 91}, {64, 98, 96, 96}, {16, -1, 0, 0},
        {16, 2, 0, 0},    {16, 5, 0, 0},    {16, 999, 0, 0},
    };
    for (const auto& [size, position, older, keepingParity] : cases) {
        VeskPlaneSet planes = {};
        planes.lumaWidth = 64;
        planes.lumaHeight = size;
        const MotionVectors vectors = {{}, {position}};
        EXPECT_EQ(clampVectors(vectors, 0, 0, planes, Older).y[0], older) << position;
        EXPECT_EQ(clampVectors(vectors, 0, 0, planes, KeepingParity).y[0], keepingParity) << position;
    }
}

}  // namespace
}  // namespace zor::vesk
