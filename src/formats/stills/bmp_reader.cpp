/*
 * Reads BMP stills through the type Bmp, which the loading templates are given. parse has to
 * succeed first: it fills the fields and refuses the sizes and codings that decoding cannot
 * handle, and the later arithmetic relies on that. decode then gives the canvas its colour table,
 * moves to pixelOffset and follows either the plain rows or the runs. Both paths count rows in
 * stored order and leave it to placeOf to turn a bottom-up image over.
 */
#include <algorithm>
#include <bit>

#include "formats/dib_header.h"
#include "formats/stills/reading.h"

namespace zor::stills {
namespace {

using namespace dib;

constexpr u32 FileHeaderBytes = 14;

// The byte after a count of 0; a larger value is the number of literal pixels that follow.
enum Escape : u8 { EndOfRow = 0, EndOfImage = 1, Jump = 2 };

struct Bmp {
    static constexpr u32 Bytes = FileHeaderBytes + InfoHeaderBytes + MaskBytes;

    VicInfo info = {};
    u32 pixelOffset = 0;
    u32 headerBytes = 0;
    u32 bits = 0;
    u32 compression = Plain;
    u32 colorsUsed = 0;
    bool topDown = false;
    ColorMasks<> masks;

    bool parse(ByteSpan file);
    VicResult decode(ByteSpan file, Canvas& canvas) const;

private:
    bool codingIsKnown() const;
    ColorTable colorTable(ByteSpan file) const;
    void convertRow(const u8* stored, std::span<u32> colors) const;
    VicResult decodePlain(ByteReader in, RowBuffers& row, Canvas& canvas) const;
    VicResult decodeRuns(ByteReader in, std::span<u8> row, Canvas& canvas) const;
    RowPlace placeOf(u32 storedRow) const { return {topDown ? storedRow : info.height - 1 - storedRow}; }
};

bool Bmp::parse(ByteSpan file) {
    ByteReader in(file);
    if (in.byte() != 'B' || in.byte() != 'M') return false;
    in.skip(8);
    pixelOffset = in.le32();
    const Header header = readHeader(in);
    headerBytes = header.size;
    if (headerBytes != CoreHeaderBytes && (headerBytes < InfoHeaderBytes || headerBytes > 256)) return false;

    info.width = header.width;
    info.height = header.height;
    topDown = header.topDown;
    bits = header.bits;
    info.depth = bits <= 8 ? 8 : 24;
    compression = header.compression;
    colorsUsed = header.colorsUsed;

    const bool hasMasks = compression == BitFields || compression == AlphaBitFields;
    // Stored masks come as red, green, blue, so these three reads must keep their order. Without
    // them, 16-bit pixels are 5-5-5 and 32-bit ones 8-8-8.
    masks.red = BitField<>(hasMasks ? in.le32() : bits == 16 ? 0x7C00 : 0xFF0000);
    masks.green = BitField<>(hasMasks ? in.le32() : bits == 16 ? 0x03E0 : 0x00FF00);
    masks.blue = BitField<>(hasMasks ? in.le32() : bits == 16 ? 0x001F : 0x0000FF);
    return !in.overrun() && sizeIsReadable(info.width, info.height) && codingIsKnown();
}

bool Bmp::codingIsKnown() const {
    switch (compression) {
    // Leaves 1, 2, 4, 8, 16, 24 and 32 bits, so a sample below 8 bits does not straddle two bytes.
    // For 0 bits has_single_bit is false.
    case Plain: return bits == 24 || (bits <= 32 && std::has_single_bit(bits));
    case RunLength8: return bits == 8;
    case RunLength4: return bits == 4;
    case BitFields:
    case AlphaBitFields: return bits == 16 || bits == 32;
    default: return false;
    }
}

ColorTable Bmp::colorTable(ByteSpan file) const {
    // The reader ends where the pixels begin, so a table shorter than promised does not take pixel
    // bytes for colours; the entries it lacks stay 0.
    ByteReader in(file.first(std::min<size_t>(pixelOffset, file.size())));
    in.skip(FileHeaderBytes + headerBytes);
    ColorTable table = {};
    const u32 count = std::min(colorsUsed != 0 ? colorsUsed : 256, 1u << bits);
    for (u32 i = 0; i < count; i++) {
        const ByteSpan entry = in.take(headerBytes == CoreHeaderBytes ? 3 : 4);
        if (!entry.empty()) table[i] = makeColor(entry[2], entry[1], entry[0]);
    }
    return table;
}

void Bmp::convertRow(const u8* stored, std::span<u32> colors) const {
    for (u32& color : colors) {
        if (bits == 24) {
            color = makeColor(stored[2], stored[1], stored[0]);
        } else {
            const u32 pixel = bits == 16 ? loadLe<u16>(stored) : loadLe<u32>(stored);
            color = makeColor(masks.red.of(pixel), masks.green.of(pixel), masks.blue.of(pixel));
        }
        stored += bits / 8;
    }
}

VicResult Bmp::decodePlain(ByteReader in, RowBuffers& row, Canvas& canvas) const {
    const u32 rowBytes = divideUp(info.width * bits, 8);
    for (u32 y = 0; y < info.height; y++) {
        const ByteSpan stored = in.take(rowBytes);
        if (stored.empty()) return VicDamaged;
        if (bits <= 8) {
            unpackSamples(stored.data(), bits, row.indices);
            canvas.putIndices(placeOf(y), row.indices);
        } else {
            convertRow(stored.data(), row.colors);
            canvas.putColors(placeOf(y), row.colors);
        }
        // Rows are padded to 4 bytes: 10 pixels of 4 bits take 5 bytes, so 3 are skipped. The skip
        // is not checked, so missing padding after the last row is no damage.
        in.skip(alignUp(rowBytes, 4) - rowBytes);
    }
    return VicOk;
}

// Pixels that the runs jump over have index 0; those beyond the end of their row are dropped.
VicResult Bmp::decodeRuns(ByteReader in, std::span<u8> row, Canvas& canvas) const {
    u32 x = 0;
    u32 y = 0;
    const auto advance = [&](u32 count) {
        // Clipping keeps x within the width: at x 8 of 10, a run of 5 covers 2 pixels.
        const std::span<u8> covered = row.subspan(x, std::min(count, info.width - x));
        x += u32(covered.size());
        return covered;
    };
    const auto finishRows = [&](u32 count) {
        for (; count > 0 && y < info.height; count--) {
            canvas.putIndices(placeOf(y++), row);
            // Nothing from x on has been written, so clearing the first x entries blanks the row.
            // x itself stays, because a jump continues in the column it reached.
            std::fill_n(row.data(), x, 0);
        }
    };

    while (y < info.height) {
        const u8 count = in.byte();
        u8 value = in.byte();
        if (in.overrun()) {
            const bool lacksOnlyTheEndMark = y == info.height - 1 && x == info.width;
            // The partial row is still shown, even when the result is VicDamaged.
            finishRows(1);
            return lacksOnlyTheEndMark ? VicOk : VicDamaged;
        }
        if (count != 0) {
            for (u8& index : advance(count)) {
                // With 4 bits the halves of value alternate: 0x12 with a count of 3 gives 1, 2, 1.
                // With 8 bits the rotation changes nothing.
                index = value >> (8 - bits);
                value = std::rotl(value, int(bits));
            }
        } else if (value == EndOfRow || value == EndOfImage) {
            // At the end of the image the count of info.height is more than enough, as finishRows
            // stops after the last row. It needs the old x, which is therefore reset afterwards.
            finishRows(value == EndOfRow ? 1 : info.height);
            x = 0;
        } else if (value == Jump) {
            advance(in.byte());
            finishRows(in.byte());
        } else if (const ByteSpan literal = in.take(divideUp(value * bits, 16) * 2); !literal.empty()) {
            // Literals are padded to 16-bit words: 5 pixels of 4 bits are 20 bits and occupy 4
            // bytes.
            unpackSamples(literal.data(), bits, advance(value));
        }
    }
    return VicOk;
}

VicResult Bmp::decode(ByteSpan file, Canvas& canvas) const {
    RowBuffers row;
    if (!row.allocate(info.width, 0)) return VicOutOfMemory;
    // Must precede the rows, since the canvas looks up colours as indices are put.
    if (bits <= 8) canvas.setColorTable(colorTable(file));
    ByteReader pixels(file);
    pixels.skip(pixelOffset);
    const bool hasRuns = compression == RunLength8 || compression == RunLength4;
    return hasRuns ? decodeRuns(pixels, row.indices, canvas) : decodePlain(pixels, row, canvas);
}

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicBmpInfo(const char* name, VicInfo* info) {
    return stills::describeFile<stills::Bmp>(name, info);
}

VicResult VicLoadBmp(const char* name, VicImage* image) {
    return stills::loadFile<stills::Bmp>(name, image);
}

}  // namespace zor
