/*
 * Puts decoded rows into an image of 8, 24 or 32 bits and, where there is one, into a separate
 * alpha plane. Rows arrive as palette indices or as colours; indices are looked up in the table
 * from setColorTable, which must therefore be called before them. Whatever lies outside the image
 * is dropped in forVisiblePixels, through which both kinds of row pass.
 */
#include "formats/stills/canvas.h"

#include <algorithm>

#include "core/checked_size.h"

namespace zor::stills {
namespace {

constexpr u32 Opaque = makeColor(0, 0, 0);

// Calls store(pixel, i) for those of a row's count pixels that lie inside the image.
template <u32 PixelBytes, class Store>
void forVisiblePixels(const VicImage& image, RowPlace place, size_t count, Store store) {
    // Has to come first, as the subtraction below would wrap for an x beyond the width.
    if (place.y >= heightOf(image) || place.x >= widthOf(image)) return;
    // With width 10, x 1 and step 4 this is divideUp(9, 4) = 3: pixels 1, 5 and 9.
    const size_t visible = std::min<size_t>(count, divideUp(widthOf(image) - place.x, place.step));
    u8* const first = rowOf(image, place.y) + place.x * PixelBytes;
    for (size_t i = 0; i < visible; i++) store(first + i * place.step * PixelBytes, i);
}

}  // namespace

// bits must be 1 to 8. With 2 bits, level 1 becomes 255 / 3 = 85, that is 0x555555; entries above
// white stay 0.
ColorTable greyRamp(u32 bits) {
    ColorTable table = {};
    const u32 white = (1u << bits) - 1;
    for (u32 i = 0; i <= white; i++) table[i] = i * 255 / white * 0x010101;
    return table;
}

ColorTable tableFromRgb(ByteSpan triples) {
    ColorTable table = {};
    const size_t count = std::min(triples.size() / 3, table.size());
    for (size_t i = 0; i < count; i++)
        table[i] = makeColor(triples[i * 3], triples[i * 3 + 1], triples[i * 3 + 2]);
    return table;
}

void unpackSamples(const u8* packed, u32 bits, std::span<u8> samples) {
    if (bits == 8) {
        std::memcpy(samples.data(), packed, samples.size());
        return;
    }
    u32 position = 0;
    for (u8& sample : samples) {
        // Samples start at the high bits, and the cast drops those already read: the second 4-bit
        // sample of 0x12 is 0x20 >> 4 = 2.
        sample = u8(packed[position / 8] << position % 8) >> (8 - bits);
        position += bits;
    }
}

void Canvas::setColorTable(const ColorTable& table) {
    for (u32 i = 0; i < table.size(); i++) {
        table_[i] = table[i] | Opaque;
        storeLe(image_.colorTable + i * 4, table[i] & ~Opaque);
    }
    // typeFlags are kept only for the full grey ramp, whose top bytes are 0 like those of the
    // table just stored.
    if (std::memcmp(image_.colorTable, greyRamp(8).data(), sizeof table) != 0) image_.typeFlags = 0;
}

// An 8-bit image gets nothing here but its alpha plane; putIndices stores the indices themselves.
template <class ColorAt>
void Canvas::paint(RowPlace place, size_t count, ColorAt colorAt) {
    if (depthOf(image_) == 32) {
        forVisiblePixels<4>(image_, place, count, [=](u8* pixel, size_t i) { storeLe(pixel, colorAt(i)); });
    } else if (depthOf(image_) == 24) {
        forVisiblePixels<3>(image_, place, count, [=](u8* pixel, size_t i) {
            const u32 color = colorAt(i);
            std::memcpy(pixel, &color, 3);
        });
    }
    if (alpha_)
        forVisiblePixels<1>(*alpha_, place, count,
                            [=](u8* pixel, size_t i) { *pixel = u8(colorAt(i) >> 24); });
}

void Canvas::putIndices(RowPlace place, ByteSpan indices) {
    if (depthOf(image_) == 8) {
        forVisiblePixels<1>(image_, place, indices.size(), [=](u8* pixel, size_t i) { *pixel = indices[i]; });
    }
    paint(place, indices.size(), [this, indices](size_t i) { return table_[indices[i]]; });
}

void Canvas::putColors(RowPlace place, std::span<const u32> colors) {
    paint(place, colors.size(), [=](size_t i) { return colors[i]; });
}

}  // namespace zor::stills
