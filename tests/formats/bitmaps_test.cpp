// The bitmap header that BMP files and the frames of the system's video services share: which forms each
// reader takes, and how each widens the colours of a masked pixel.
#include <array>
#include <bit>
#include <utility>

#include "formats/dib.h"
#include "formats/stills/formats.h"

namespace {

using namespace zor;
using test::Bytes;

constexpr u32 Rgb = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3, Jpeg = 4, AlphaBitFields = 6;

using Masks = std::array<u32, 3>;  // red, green, blue

// The header's own bytes, followed by the masks when there are any; the masks stand at the same place
// whether the header's size counts them or not.
Bytes infoHeader(u32 size, u32 width, u32 height, u32 bits, u32 compression, const Masks* masks = nullptr) {
    Bytes header;
    // Planes and depth share one value: 24 bits gives 0x00180001, that is 1 plane in the low half
    // and 24 in the high half. The ten values make up the 40 bytes of the short header.
    for (const u32 value : {size, width, height, bits << 16 | 1, compression, 0u, 0u, 0u, 0u, 0u})
        test::put32(header, value);
    if (masks) {
        for (const u32 mask : *masks) test::put32(header, mask);
    }
    // Zeros fill up to the stated size, but nothing is cut: a stated 39 still comes with 40 bytes,
    // and a 40-byte header with masks takes 52.
    header.resize(std::max<size_t>(header.size(), size));
    return header;
}

Bytes coreHeader(u32 width, u32 height, u32 bits) {
    Bytes header;
    test::put32(header, 12);
    for (const u32 value : {width, height, 1u, bits}) test::put16(header, value);
    return header;
}

Bytes bmpFile(const Bytes& header, const Bytes& pixels) {
    // Leaves room for 256 colours of four bytes whatever the depth, so a 40-byte header puts the
    // pixels at 14 + 40 + 1024 = 1078. The resize below fills that colour table with zeros.
    const u32 pixelOffset = u32(14 + header.size() + 256 * 4);
    Bytes file{'B', 'M'};
    for (const u32 value : {u32(pixelOffset + pixels.size()), 0u, pixelOffset}) test::put32(file, value);
    file.insert(file.end(), header.begin(), header.end());
    file.resize(pixelOffset);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

bool bmpAccepts(const Bytes& header) {
    // 64 bytes are enough for the 2 by 2 pictures asked about, which take 16 at 32 bits.
    test::writeFile("header.bmp", bmpFile(header, Bytes(64)));
    VicInfo info;
    return VicBmpInfo("header.bmp", &info) == VicOk;
}

class BitmapHeader : public test::InScratchDirectory {};

TEST_F(BitmapHeader, EachReaderTakesItsOwnSizesAndCodings) {
    const Masks masks565 = {0xF800, 0x07E0, 0x001F};
    const struct {
        const char* what;
        Bytes header;
        // The answers expected of readDibFormat and of VicBmpInfo. They part over the 12-byte
        // header, sizes above 256, runs, alpha masks, two bits, and masks at 24 bits.
        bool frame, still;
    } cases[] = {
        {"the oldest header", coreHeader(2, 2, 8), false, true},
        {"a header too short", infoHeader(39, 2, 2, 8, Rgb), false, false},
        {"the short header", infoHeader(40, 2, 2, 24, Rgb), true, true},
        {"a longer header with masks", infoHeader(108, 2, 2, 16, BitFields, &masks565), true, true},
        {"the longest header with masks", infoHeader(124, 2, 2, 32, BitFields, &masks565), true, true},
        {"the longest header the files take", infoHeader(256, 2, 2, 8, Rgb), true, true},
        {"a header longer still", infoHeader(257, 2, 2, 8, Rgb), true, false},
        {"runs of bytes", infoHeader(40, 2, 2, 8, RunLength8), false, true},
        {"runs of nibbles", infoHeader(40, 2, 2, 4, RunLength4), false, true},
        {"masks with alpha", infoHeader(40, 2, 2, 16, AlphaBitFields, &masks565), false, true},
        {"masks over 24 bits", infoHeader(40, 2, 2, 24, BitFields, &masks565), true, false},
        {"two bits", infoHeader(40, 2, 2, 2, Rgb), false, true},
        {"twelve bits", infoHeader(40, 2, 2, 12, Rgb), false, false},
        {"a compressed picture", infoHeader(40, 2, 2, 24, Jpeg), false, false},
        {"no width", infoHeader(40, 0, 2, 24, Rgb), false, false},
        {"rows from the top", infoHeader(40, 2, u32(-2), 24, Rgb), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readDibFormat(c.header).has_value(), c.frame);
        EXPECT_EQ(bmpAccepts(c.header), c.still);
    }
}

TEST_F(BitmapHeader, AFrameIsWidenedOnlyWhenItsGreenHasSixBits) {
    const Masks masks565 = {0xF800, 0x07E0, 0x001F}, masks555 = {0x7C00, 0x03E0, 0x001F};
    // With red and blue empty, the widening can hang on green alone.
    const Masks greenAlone = {0, 0x07E0, 0};
    EXPECT_EQ(readDibFormat(infoHeader(40, 1, 1, 16, BitFields, &masks565))->deliveredBits(), 24u);
    EXPECT_EQ(readDibFormat(infoHeader(40, 1, 1, 16, BitFields, &greenAlone))->deliveredBits(), 24u);
    EXPECT_EQ(readDibFormat(infoHeader(40, 1, 1, 16, BitFields, &masks555))->deliveredBits(), 16u);
    EXPECT_EQ(readDibFormat(infoHeader(40, 1, 1, 16, Rgb))->deliveredBits(), 16u);
    // The same six-bit green leaves a 32-bit frame at its own depth.
    EXPECT_EQ(readDibFormat(infoHeader(40, 1, 1, 32, BitFields, &masks565))->deliveredBits(), 32u);
}

Bytes everySixteenBitPixel() {
    Bytes pixels;
    // A pixel's value is its index, so the tests can work out the expected colour from the
    // position. At 256 by 256 the rows are 512 bytes and need no padding.
    for (u32 pixel = 0; pixel < 65536; pixel++) test::put16(pixels, pixel);
    return pixels;
}

TEST(FramePixels, Every565PixelIsWidenedWithZerosBelow) {
    const Masks masks = {0xF800, 0x07E0, 0x001F};
    // A single row, so the order of rows plays no part.
    const std::optional<DibFormat> format = readDibFormat(infoHeader(40, 65536, 1, 16, BitFields, &masks));
    ASSERT_TRUE(format);
    Bytes frame(65536 * 3);
    copyDib(frame.data(), 65536, 1, *format, everySixteenBitPixel());
    for (u32 pixel = 0; pixel < 65536; pixel++) {
        const u32 red = pixel >> 11, green = pixel >> 5 & 63, blue = pixel & 31;
        // Stored as blue, green, red. The low bits stay zero, so 0xFFFF becomes 248, 252, 248 and
        // not full white.
        const Bytes expected{u8(blue << 3), u8(green << 2), u8(red << 3)};
        ASSERT_EQ(Bytes(frame.data() + 3 * pixel, frame.data() + 3 * pixel + 3), expected)
            << "pixel " << pixel;
    }
}

// The channel's bits, the top eight of them at most, repeated from the top down to fill a byte.
u8 repeatedToEightBits(u32 pixel, u32 mask) {
    // Without this, an empty mask would give a shift by 32 and a negative bit count.
    if (mask == 0) return 0;
    const int lowest = std::countr_zero(mask);
    // Counts from the lowest to the highest set bit, gaps included: 0xF00F spans 16 bits, and
    // after the cut to eight its low four bits no longer matter.
    int bits = std::bit_width(mask) - lowest;
    u32 value = (pixel & mask) >> lowest;
    // exchange hands back the old width while setting bits to 8, so a ten-bit value moves down by
    // 2.
    if (bits > 8) value >>= std::exchange(bits, 8) - 8;
    u32 widened = 0;
    // Bit k from the top comes from bit k % bits of the channel: the five bits 10110 become
    // 10110101, and a single set bit becomes 255.
    for (int k = 0; k < 8; k++) widened |= (value >> (bits - 1 - k % bits) & 1) << (7 - k);
    return u8(widened);
}

class StillPixels : public test::InScratchDirectory {};

TEST_F(StillPixels, EachMaskedPixelIsWidenedByRepeatingItsBits) {
    const Masks masks565 = {0xF800, 0x07E0, 0x001F}, masks555 = {0x7C00, 0x03E0, 0x001F};
    const Masks masks444 = {0x0F00, 0x00F0, 0x000F}, odd = {0x8000, 0x7000, 0x0FFF},
                gapped = {0xF00F, 0, 0x0FF0};
    const Masks wide = {0x3FF00000, 0x000FFC00, 0x000003FF}, bytes = {0xFF0000, 0x00FF00, 0x0000FF};
    const Masks high = {0xFF000000, 0x00FFF000, 0x0000000F};
    const struct {
        const char* what;
        u32 bits, compression;
        const Masks* stated;  // null: the masks that the depth implies
        Masks used;
    } cases[] = {
        {"565", 16, BitFields, &masks565, masks565},
        {"555 by default", 16, Rgb, nullptr, masks555},
        {"444 with alpha", 16, AlphaBitFields, &masks444, masks444},
        {"one, three and twelve bits", 16, BitFields, &odd, odd},
        {"a gap and no bits", 16, BitFields, &gapped, gapped},
        {"ten bits each", 32, BitFields, &wide, wide},
        {"the top byte and twelve bits", 32, AlphaBitFields, &high, high},
        {"bytes by default", 32, Rgb, nullptr, bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 256 by 256 holds each 16-bit value once. Values of 32 bits are too many for that, so
        // 4096 random ones are tried.
        const u32 side = c.bits == 16 ? 256 : 64;
        const Bytes pixels = c.bits == 16 ? everySixteenBitPixel() : test::randomBytes(side * side * 4, 7);
        test::writeFile("masked.bmp",
                        bmpFile(infoHeader(40, side, side, c.bits, c.compression, c.stated), pixels));
        test::Image image(side, side, 24);
        ASSERT_EQ(VicLoadBmp("masked.bmp", &image), VicOk);
        for (u32 i = 0; i < side * side; i++) {
            const u32 pixel = c.bits == 16 ? loadLe<u16>(&pixels[2 * i]) : loadLe<u32>(&pixels[4 * i]);
            // The file's first row is the picture's bottom one: at side 256, pixel 0 is looked up
            // in row 255.
            const u8* stored = rowOf(image, side - 1 - i / side) + 3 * (i % side);
            // The masks run red, green, blue, but the stored bytes run blue, green, red.
            const Bytes expected{repeatedToEightBits(pixel, c.used[2]), repeatedToEightBits(pixel, c.used[1]),
                                 repeatedToEightBits(pixel, c.used[0])};
            ASSERT_EQ(Bytes(stored, stored + 3), expected) << "pixel " << std::hex << pixel;
        }
    }
}

}  // namespace
