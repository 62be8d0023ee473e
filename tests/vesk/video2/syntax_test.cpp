// The layout, the codes and the clamps where the vectors do not reach: at their limits and beyond.
#include <gtest/gtest.h>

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
    explicit Bits(const std::string& text) : text_(text), bytes_(text.size() / 8 + 9, 0xFF), reader_(bytes_) {
        for (const char bit : text) {
            if (bit == '0') bytes_[count_ / 8] ^= u8(1 << count_ % 8);
            count_ += bit != ' ';
        }
    }
    ~Bits() { EXPECT_EQ(reader_.position(), count_) << text_; }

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
        EXPECT_EQ(Vesk2SeamScratchSize(layout), 16 * (endRows.size() - 1));
    }
    VeskSliceLayout firstGeneration = {};
    Vesk2SliceLayout(firstGeneration, 720, fourCc("VSKi"), 3, 65);
    EXPECT_EQ(firstGeneration.sliceCount, 2u);
    EXPECT_EQ(Vesk2SeamScratchSize(firstGeneration), 0u);
}

TEST(Vesk2Syntax, CutsABitmapRunAtTheLastLine) {
    EdgeBitmap bitmap;
    Vesk2ReadBitmap(bitmap, Bits("1  1 1 1111"), 9);  // 6 + 15 ones
    EXPECT_EQ((std::array{bitmap.nibble(0), bitmap.nibble(1), bitmap.nibble(2), bitmap.nibble(3)}),
              (std::array{0b1110u, 0b1111u, 0b0011u, 0u}));
}

TEST(Vesk2Syntax, KeepsQuantisersInRange) {
    EXPECT_EQ(Vesk2ReadQuantInt(Bits("0000 11111 0"), 0), 36);
    EXPECT_EQ(Vesk2ReadQuantInt(Bits("0000 11111 0"), 36), 36);
    EXPECT_EQ(Vesk2ReadQuantInt(Bits("0001 1 1"), 3), 0);
    EXPECT_EQ(Vesk2ReadQuantFlt(Bits("00000 111 0"), 8), 15);
    EXPECT_EQ(Vesk2ReadQuantFlt(Bits("00000 100 1"), 8), 0);
}

TEST(Vesk2Syntax, ReadsTheLongestVectors) {
    const auto single = [](const std::string& x) {
        return Vesk2ReadMotionInt(Bits("1" + x + "1"), {}, {0x2000}).x[3];
    };
    EXPECT_EQ(single("0000 1 0000"), -8);
    EXPECT_EQ(single(times(15, '0') + "1" + times(15, '1')), 32767);
    EXPECT_EQ(single(times(16, '0') + times(16, '0')), -32768);
    EXPECT_EQ(single(times(16, '0') + times(16, '1')), 65535);

    // Width 10, three signs and a base for x; for y no differences, and a base all the same.
    const MotionVectors vectors = Vesk2ReadMotionFlt(
        Bits("111 11" + times(20, '1') + times(10, '0') + "1000000000 010 11000 0  000 11111 1"), {}, {0});
    EXPECT_EQ(vectors.x, (VectorComponents{48 + 1023, 48 - 1023, 48, 48 + 1}));
    EXPECT_EQ(vectors.y, (VectorComponents{-496, -496, -496, -496}));
}

TEST(Vesk2Syntax, ReadsTheLongestCoefficients) {
    // Run 62 in table A, then level -1025 with a twelfth one in place of its terminator.
    BlockInt integer;
    Vesk2ReadCoefsInt(integer, Bits("001101011 011111" + times(12 + 9 + 1, '1')), {Luma, false, 36, 1}, 0);
    EXPECT_EQ(integer.lastPosition, 63u);
    EXPECT_EQ(integer.coefficients[63], i16((u32(-1025 * 5679) * 512 + 64) >> 7));

    Vesk2ReadCoefsInt(integer, Bits("001101011 111111"), {Luma, false, 0, 1}, 0);
    EXPECT_EQ(integer.count, 0u);

    // In tables A: level -1025, 1 + 59 further on level 1, and of seven more only the two that fit.
    BlockFlt floating;
    Vesk2ReadCoefsFlt(floating, Bits("000111010" + times(10, '1') + "10100100 110111 10  10100000 001 11"),
                      {Chroma1, false, 0}, false, 0);
    EXPECT_EQ(floating.count, 3u);
    EXPECT_EQ(floating.coefficients[1], -1025 * 0.17338f);
    EXPECT_EQ(floating.coefficients[61], 0.149031f);
    EXPECT_EQ(floating.coefficients[63], -0.052333f);
}

TEST(Vesk2Clamp, KeepsEveryPositionInsideThePlanes) {
    constexpr FrameFlags Older = {0}, KeepingParity = {0x20000};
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
