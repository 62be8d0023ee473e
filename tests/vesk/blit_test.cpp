/*
 * Checks BlitConvert against a slow model that writes one pixel at a time. For each arithmetic the
 * converter can use there is a function giving the exact colour, rounding included, and a table
 * says which processor features to switch off to get it. expectCopy runs both on equal surfaces
 * and compares every byte, so a stray write counts as much as a wrong colour. The random
 * generators have fixed seeds, which makes a failure repeatable.
 */
#include "vesk/blit/blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/host.h"

namespace {

using namespace zor::vesk;
using Bytes = std::vector<u8>;

struct Rgb {
    int r, g, b;
};

int clampByte(int value) {
    return std::clamp(value, 0, 255);
}

// Luma 16 to 235 is stretched to 0 to 255 before chroma is added. A grey of 128, 128, 128 gives y
// = 112 * 76392 >> 16 = 130 and no chroma, so the small constants alone make it 128, 131, 129.
Rgb plainPixel(int luma, int cr, int cb) {
    const int y = luma <= 15 ? 0 : luma >= 235 ? 255 : ((luma - 16) * 76392) >> 16;
    const int r = (26572 * (cr - 128)) >> 16;
    const int b = (26572 * (cb - 128)) >> 16;
    return {clampByte(y + 4 * r - 2), clampByte(y - b - 2 * r + 1), clampByte(y + 5 * b - 1)};
}

Rgb mmxPixel(int luma, int cr, int cb) {
    const int y = (luma * 64 * 19081) >> 16;
    const int r = (cr * 32 * 26640) >> 16;
    const int b = (cb * 16 * 26640) >> 16;
    // The cap at 32767 is that of a signed 16-bit sum. Less 28672 it leaves 0 to 4095, and the
    // shift makes that 0 to 255. The grey of 128 has a red sum of 2 * 1665 + 2385 + 25040 = 30755,
    // hence 130 where plainPixel gives 128.
    const auto channel = [](int sum) { return std::max(std::min(sum, 32767) - 28672, 0) >> 4; };
    return {channel(2 * r + y + 25040), channel(y - (b + r) + 30887), channel(5 * b + y + 24205)};
}

// Luma is used as it is, so neutral chroma returns it unchanged. With cr 255 the red term is
// 11395, and (11395 + 31) >> 6 adds 178.
Rgb fullRangePixel(int y, int cr, int cb) {
    const auto times = [](int chroma, int factor) { return ((chroma - 128) * 256 * factor) >> 16; };
    return {clampByte(y + ((times(cr, 22970) + 31) >> 6)),
            clampByte(y + ((times(cb, -5638) + times(cr, -11700) + 31) >> 6)),
            clampByte(y + ((times(cb, 29032) + 31) >> 6))};
}

// Each row names the flags to add, the features to hide and the arithmetic that must then be
// found.
constexpr struct Converter {
    u32 flags;
    u32 featuresOff;
    Rgb (*pixel)(int, int, int);
} Converters[] = {
    {0, VeskFeatureMmx, plainPixel},
    {0, VeskFeatureSse2, mmxPixel},
    {CopyFullRange, VeskFeatureMmx, fullRangePixel},
};

// Random planes without any padding, so that the sanitizer sees a read beyond the picture.
struct Picture {
    // Chroma has half the size, rounded up: a width of 5 needs 3 samples.
    Picture(u32 w, u32 h, bool withAlpha, std::mt19937& random)
        : width(w),
          height(h),
          chromaWidth((w + 1) / 2),
          luma(w * h),
          alpha(withAlpha ? w * h : 0),
          cr(chromaWidth * ((h + 1) / 2)),
          cb(cr.size()) {
        for (Bytes* plane : {&luma, &alpha, &cr, &cb})
            std::ranges::generate(*plane, [&] { return u8(random()); });
    }

    VeskPlaneBuffer planes() {
        return {{luma.data(), width},
                {cr.data(), chromaWidth},
                {cb.data(), chromaWidth},
                {alpha.empty() ? nullptr : alpha.data(), width}};
    }

    u32 width, height, chromaWidth;
    // Keep cr before cb, and both after chromaWidth: the constructor sizes each from the one
    // before.
    Bytes luma, alpha, cr, cb;
};

void copyPixelByPixel(u8* top, int pitch, const Picture& picture, u32 flags, const Converter& converter) {
    const u32 mode = flags >> 28, surface = flags & 15;
    const u32 across = mode >= 3 && mode <= 5 ? 2 : 1;
    const u32 down = mode == 1 || mode == 4 ? 2 : 1;
    // Modes 1 and 4 fill both rows of a pair, while 2 and 5 write the first and leave the second
    // untouched.
    const u32 rowStep = mode == 1 || mode == 2 || mode == 4 || mode == 5 ? 2 : 1;
    for (u32 y = 0; y < picture.height; y++) {
        // Mode 6 writes even rows only, and not the last row: of 5 rows, 0 and 2.
        if (mode == 6 && (y % 2 || y + 1 == picture.height)) continue;
        for (u32 x = 0; x < picture.width; x++) {
            const u32 at = y * picture.width + x;
            // In mode 6 four rows share a chroma row, and only even ones are used: rows 0 to 3
            // take row 0, rows 4 to 7 take row 2.
            const u32 chromaAt = (mode == 6 ? y / 4 * 2 : y / 2) * picture.chromaWidth + x / 2;
            u8 luma = picture.luma[at], alpha = picture.alpha.empty() ? 0 : picture.alpha[at];
            u8 cr = picture.cr[chromaAt], cb = picture.cb[chromaAt];
            if (flags & CopyAlphaView && !picture.alpha.empty()) std::swap(luma, alpha);
            if (flags & CopySwapChroma) std::swap(cr, cb);
            // Comes after the swap and overrides it.
            if (flags & CopyGrey) cr = cb = 128;
            Rgb color = converter.pixel(luma, cr, cb);
            if (surface == 4 || surface == 6) std::swap(color.r, color.b);
            const u8 pixel[] = {u8(color.b), u8(color.g), u8(color.r), u8(surface >= 5 ? alpha : 0)};
            for (u32 copy = 0; copy < across * down; copy++) {
                // The row number is made signed first, because an unsigned one would turn a
                // negative pitch into a huge offset.
                u8* row = top + int(y * rowStep + copy / across) * pitch;
                std::copy_n(pixel, 4, row + (x * across + copy % across) * 4);
            }
        }
    }
}

void expectCopy(Picture& picture, u32 flags, const Converter& converter, bool bottomUp) {
    const test::WithoutFeatures features(converter.featuresOff);
    flags |= converter.flags;
    // Room for doubling both ways at 4 bytes a pixel, plus 3 bytes of padding that must stay
    // untouched.
    const int pitch = int(picture.width) * 8 + 3, rows = int(picture.height) * 2;
    Bytes surface(pitch * rows, 0xA5), expected = surface;
    BlitConvert(surface.data(), bottomUp ? -pitch : pitch, rows, picture.planes(), picture.width,
                picture.height, flags);
    // BlitConvert is given the start of the memory even for a negative pitch, but the model wants
    // the top row, which then lies last.
    copyPixelByPixel(&expected[bottomUp ? (rows - 1) * pitch : 0], bottomUp ? -pitch : pitch, picture, flags,
                     converter);
    EXPECT_TRUE(surface == expected) << picture.width << " x " << picture.height << ", flags " << std::hex
                                     << flags << ", without features " << converter.featuresOff;
}

TEST(Blit, EachArithmeticHoldsForEveryPairOfChromaSamples) {
    std::mt19937 random(1);
    Picture picture(512, 512, false, random);
    // The chroma planes hold 256 * 256 = 65536 samples, one for each pair: cr counts through the
    // low byte, cb through the high one.
    for (u32 i = 0; i < 65536; i++) picture.cr[i] = u8(i), picture.cb[i] = u8(i >> 8);
    for (const Converter& converter : Converters) expectCopy(picture, CopySurfaceBgra, converter, false);
}

TEST(Blit, FlagsScaleModesAndSizesCombine) {
    std::mt19937 random(2);
    for (u32 round = 0; round < 1200; round++) {
        // Most pictures are at most 40 wide, so that odd sizes and row ends come up often; every
        // fifth may reach 300.
        const u32 width = 1 + random() % (round % 5 ? 40 : 300), height = 1 + random() % 9;
        Picture picture(width, height, random() % 2, random);
        u32 flags = random() & (CopyScaleMask | CopyAlphaView | CopySwapChroma);
        flags |= CopySurfaceBgrx + random() % 4;
        if (random() % 4 == 0) flags |= CopyGrey;
        expectCopy(picture, flags, Converters[round % 3], random() % 2);
    }
}

TEST(Blit, WritesNothingWithoutAConverter) {
    std::mt19937 random(3);
    Picture picture(32, 2, true, random);
    const test::WithoutFeatures features(VeskFeatureSse2);
    // The last case has a good surface, but full range finds no converter while SSE2 is off; the
    // table above hides MMX for it instead.
    for (const u32 flags : {0u, 2u, 7u, u32{CopySurfaceBgra | CopyFullRange}}) {
        Bytes surface(32 * 2 * 4, 0xA5);
        BlitConvert(surface.data(), 32 * 4, 2, picture.planes(), 32, 2, flags);
        EXPECT_EQ(surface, Bytes(surface.size(), 0xA5)) << flags;
    }
}

}  // namespace
