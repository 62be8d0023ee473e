// Where a decoder's rows go. A decoder yields indices or colours at the file's own size; the canvas fits them
// to the depth and size of the caller's images.
#pragma once

#include <array>
#include <span>

#include "formats/stills/kit.h"

namespace zor::stills {

// Colours are 0xAARRGGBB.
constexpr u32 makeColor(u32 red, u32 green, u32 blue, u32 alpha = 255) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

using ColorTable = std::array<u32, 256>;

// Black to white in 1 << bits steps; the entries beyond are black.
ColorTable greyRamp(u32 bits);

// From up to 256 triples of red, green and blue; the entries beyond are black.
ColorTable tableFromRgb(ByteSpan triples);

// Widens samples of 1, 2, 4 or 8 bits, packed from the top of each byte, to a byte each.
void unpackSamples(const u8* packed, u32 bits, std::span<u8> samples);

// A row's pixels belong at columns x, x + step, ... of row y, counted from the top left.
struct RowPlace {
    u32 y;
    u32 x = 0;
    u32 step = 1;
};

class Canvas {
public:
    // alpha may be null.
    Canvas(VicImage& image, VicImage* alpha) : image_(image), alpha_(alpha) {}

    u32 width() const { return widthOf(image_); }
    u32 height() const { return heightOf(image_); }
    bool accepts(const VicInfo& file) const { return depthOf(image_) >= file.depth; }

    void setColorTable(const ColorTable& table);
    void putIndices(RowPlace place, ByteSpan indices);
    void putColors(RowPlace place, std::span<const u32> colors);

private:
    template <class ColorAt>
    void paint(RowPlace place, size_t count, ColorAt colorAt);

    VicImage& image_;
    VicImage* alpha_;
    ColorTable table_ = {};
};

}  // namespace zor::stills
