/*
 * Writes runs of fixed-width fields and turns a bitmap's colour table and rows into red, green,
 * blue order for the encoders.
 */
#include "formats/stills/writing.h"

namespace zor::stills {
namespace {

RgbColor fromBgr(const u8* bgr) {
    return {bgr[2], bgr[1], bgr[0]};
}

}  // namespace

void put8(ZorFile* file, std::initializer_list<u32> values) {
    // A value too large for the field loses its high bits without notice, here and in put16;
    // callers check ranges first.
    for (const u32 value : values) ZorFilePut8(file, u8(value));
}

void put16(ZorFile* file, std::initializer_list<u32> values) {
    for (const u32 value : values) ZorFilePut16(file, u16(value));
}

void put32(ZorFile* file, std::initializer_list<u32> values) {
    for (const u32 value : values) ZorFilePut32(file, value);
}

RgbPalette paletteOf(const VicImage& image) {
    RgbPalette palette;
    // Entries lie four bytes apart and the fourth is skipped. All 256 are read, so the table must
    // be full-sized.
    for (u32 i = 0; i < 256; i++) palette.colors[i] = fromBgr(image.colorTable + i * 4);
    return palette;
}

void copyRowAsRgb(const VicImage& image, u32 y, u8* rgb) {
    const u8* const row = rowOf(image, y);
    // A null table marks pixels that hold their own blue, green and red bytes.
    const u8* const table = depthOf(image) == 8 ? image.colorTable : nullptr;
    for (u32 x = 0, width = widthOf(image); x < width; x++) {
        storeLe(rgb + x * 3, fromBgr(table ? table + row[x] * 4 : row + x * 3));
    }
}

void copyRowSamples(const VicImage& image, u32 y, u8* samples) {
    if (depthOf(image) == 8) {
        std::memcpy(samples, rowOf(image, y), widthOf(image));
    } else {
        copyRowAsRgb(image, y, samples);
    }
}

}  // namespace zor::stills
