/*
 * Checks the inverse transform against a plain version in 64-bit integers, and the quantiser
 * tables against fixed numbers. The plain version scales each coefficient by its table factor,
 * transforms the columns and then the rows, and rounds to bytes. Random blocks from tiny to full
 * 16-bit size go through both and must agree in every pixel.
 */
#include "vesk/video1/idct.h"

#include <gtest/gtest.h>

#include <random>

namespace zor::vesk {
namespace {

using Line = std::array<i64, 8>;

// Only the low 32 bits of a product count.
i64 scaled(i64 value, i64 factor) {
    // The shift rounds down, also below zero: 3 * 2896 = 8688 gives 4, but -8688 gives -5.
    return i32(value * factor) >> 11;
}

Line transformed(const Line& r) {
    const i64 t10 = r[0] + r[4], t11 = r[0] - r[4], t13 = r[2] + r[6];
    const i64 t12 = scaled(r[2] - r[6], 2896) - t13;
    const i64 t0 = t10 + t13, t3 = t10 - t13, t1 = t11 + t12, t2 = t11 - t12;
    const i64 z13 = r[5] + r[3], z10 = r[5] - r[3], z11 = r[1] + r[7], z12 = r[1] - r[7];
    // The odd half is a chain: t6 needs t7, t5 needs t6 and t4 needs t5. The sign of t4 is turned
    // round, which is why outputs 3 and 4 subtract and add the other way from the rest.
    const i64 t7 = z11 + z13, z5 = scaled(z12 + z10, 3784);
    const i64 t6 = scaled(z10, -5352) - t7 + z5;
    const i64 t5 = scaled(z11 - z13, 2896) - t6;
    const i64 t4 = scaled(z12, 2217) - z5 + t5;
    return {t0 + t7, t1 + t6, t2 + t5, t3 - t4, t3 + t4, t2 - t5, t1 - t6, t0 - t7};
}

std::array<u8, 64> plainIdct(const CoefficientBlock& block, const QuantTable& table) {
    Line rows[8];
    for (u32 x = 0; x < 8; x++) {
        Line column;
        for (u32 y = 0; y < 8; y++) column[y] = scaled(block.values[y * 8 + x], table.factor(y * 8 + x));
        column = transformed(column);
        for (u32 y = 0; y < 8; y++) rows[y][x] = column[y];
    }
    std::array<u8, 64> pixels;
    // Keeps the low eight bits, so results wrap and are not clamped. A lone first coefficient of 8
    // with factor 65536 becomes 256, passes both transforms unchanged and gives (256 + 127) >> 8 =
    // 1 everywhere.
    for (u32 i = 0; i < 64; i++) pixels[i] = u8((transformed(rows[i / 8])[i % 8] + 127) >> 8);
    return pixels;
}

TEST(Vesk1Idct, MatchesThePlainArithmeticForCoefficientsOfAnySize) {
    std::minstd_rand random(1);
    for (u32 round = 0; round < 2000; round++) {
        const QuantTable& table = (round % 2 ? Vesk1IntraQuant : Vesk1InterQuant)[random() % 16];
        CoefficientBlock block{{i16(random())}};
        // With only the first coefficient set all 64 pixels are equal, so any one of them can
        // stand for the block.
        ASSERT_EQ(flatSample(block.values[0], table), plainIdct(block, table)[63]);

        const u32 shift = random() % 16;
        for (u32 count = random() % 100; count > 0; count--)
            block.values[random() % 64] = i16(random()) >> shift;
        std::array<u8, 64> pixels;
        Vesk1Idct(block, table).store(pixels.data(), 8);
        ASSERT_EQ(pixels, plainIdct(block, table)) << "round " << round;
    }
}

TEST(Vesk1Idct, HasTheFormatsQuantisers) {
    const auto firstRow = [](const QuantTable& table) {
        Line row;
        for (u32 x = 0; x < 8; x++) row[x] = table.factor(x);
        return row;
    };
    // The test above takes its factors from the same tables on both sides and would not notice a
    // wrong one.
    EXPECT_EQ(firstRow(Vesk1IntraQuant[0]), (Line{65536, 90901, 85627, 91511, 65536, 61146, 48768, 24862}));
    EXPECT_EQ(firstRow(Vesk1InterQuant[0]), (Line{65536, 96582, 90979, 86695, 73728, 57928, 42118, 21472}));
}

}  // namespace
}  // namespace zor::vesk
