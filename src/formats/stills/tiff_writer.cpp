// A baseline TIFF file: the header, the values too long for the directory, one uncompressed strip, and the
// directory.
#include "formats/stills/writing.h"

namespace zor::stills {
namespace {

enum Tag : u16 {
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    XResolution = 282,
    YResolution = 283,
    ResolutionUnit = 296,
    ColorMap = 320,
};

enum Type : u16 { Short = 3, Long = 4, Rational = 5 };

// Written to the file as it lies in memory: 2 + 2 + 4 + 4 = 12 bytes without padding, in the
// little-endian order that the header's "II" announces.
struct Entry {
    Tag tag;
    Type type;
    u32 count;
    // The value itself if it fits in these 4 bytes, otherwise its place in the file.
    u32 valueOrOffset;
};

constexpr u32 Uncompressed = 1;
constexpr u32 RgbPixels = 2;
constexpr u32 PalettePixels = 3;
constexpr u32 Inch = 2;
constexpr u32 DotsPerInch = 72;

// The fraction 72 / 1 follows the 8-byte header directly, and both resolution entries point to it.
constexpr u32 ResolutionOffset = 8;
constexpr u32 ColorValuesOffset = 16;  // the colour map, or for true colour the bits of each sample
constexpr u32 ColorMapCount = 3 * 256;

void putColorMap(ZorFile* file, const RgbPalette& palette) {
    // The map holds all reds, then all greens, then all blues. Multiplying by 0x101 widens a byte
    // to 16 bits over the full range: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
    for (const auto channel : {&RgbColor::r, &RgbColor::g, &RgbColor::b}) {
        for (const RgbColor& color : palette.colors) ZorFilePut16(file, color.*channel * 0x101);
    }
}

void putDirectory(ZorFile* file, const VicImage& image, u32 stripOffset, u32 stripBytes) {
    const u32 samples = depthOf(image) / 8;
    const bool mapped = samples == 1;
    const Entry entries[] = {
        {ImageWidth, Long, 1, widthOf(image)},
        {ImageLength, Long, 1, heightOf(image)},
        {BitsPerSample, Short, samples, mapped ? 8 : ColorValuesOffset},
        {Compression, Short, 1, Uncompressed},
        {Photometric, Short, 1, mapped ? PalettePixels : RgbPixels},
        {StripOffsets, Long, 1, stripOffset},
        {SamplesPerPixel, Short, 1, samples},
        {RowsPerStrip, Long, 1, heightOf(image)},
        {StripByteCounts, Long, 1, stripBytes},
        {XResolution, Rational, 1, ResolutionOffset},
        {YResolution, Rational, 1, ResolutionOffset},
        {ResolutionUnit, Short, 1, Inch},
        {ColorMap, Short, ColorMapCount, ColorValuesOffset},
    };
    // True colour leaves out the last entry, so ColorMap must stay at the end. The tags must also
    // ascend, as the format requires.
    const u32 count = std::size(entries) - (mapped ? 0 : 1);
    put16(file, {count});
    ZorFilePut(file, entries, count * sizeof(Entry));
    put32(file, {0});  // no further directory
}

VicResult encode(ZorFile* file, const VicImage& image, std::span<u8> row) {
    const bool mapped = depthOf(image) == 8;
    // This is 16 + 1536 = 1552 with a colour map and 16 + 6 = 22 without.
    const u32 stripOffset = ColorValuesOffset + 2 * (mapped ? ColorMapCount : 3);
    const u32 stripBytes = u32(row.size()) * heightOf(image);
    // The directory's place is worked out beforehand, so the file can be written from front to
    // back. It must be even: a strip of 9 bytes at 22 puts it at 22 + 10 = 32.
    put32(file, {fourCc("II*\0"), stripOffset + alignUp(stripBytes, 2), DotsPerInch, 1});
    if (mapped) {
        putColorMap(file, paletteOf(image));
    } else {
        put16(file, {8, 8, 8});
    }
    for (u32 y = 0; y < heightOf(image); y++) {
        copyRowSamples(image, y, row.data());
        ZorFilePut(file, row.data(), u32(row.size()));
    }
    // Matches the alignUp in the header; without this byte the directory would start one byte
    // before the place given there.
    if (stripBytes % 2 != 0) put8(file, {0});
    putDirectory(file, image, stripOffset, stripBytes);
    return VicOk;
}

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicSaveTiff(const VicImage* image, const char* name) {
    // The row buffer is allocated before saveFile is called, and its size also tells encode how
    // long the strip is: 3 bytes a pixel for true colour, 1 for indices.
    const u32 rowBytes = widthOf(*image) * (depthOf(*image) / 8);
    const Owned<u8[]> row = allocateArray<u8>(rowBytes, "image");
    if (!row) return VicOutOfMemory;
    return stills::saveFile(name, [&](ZorFile* file) {
        return stills::encode(file, *image, {row.get(), rowBytes});
    });
}

}  // namespace zor
