/*
 * Reads a bitmap header into a DibFormat and copies frames of that format into rows that run from
 * the bottom up. readDibFormat refuses empty, oversized and unknown forms, and copyDib relies on
 * that when it divides by the stride and works out offsets. One-bit pixels and R5G6B5 are
 * converted on the way; the other depths are copied unchanged.
 */
#include "formats/dib.h"

#include <algorithm>

#include "formats/dib_header.h"

namespace zor {
namespace {

using ZeroWidened = dib::BitField<dib::Widening::AddingZeros>;

constexpr u32 Green565 = 0x07E0;
constexpr dib::ColorMasks<dib::Widening::AddingZeros> Rgb565 = {ZeroWidened(0xF800), ZeroWidened(Green565),
                                                                ZeroWidened(0x001F)};

void readColorTable(DibFormat& format, ByteSpan table) {
    if (format.bits > 8) return;
    const size_t stored = std::min<size_t>(table.size() / 4, 256);
    // Without a stored table the loop makes one grey for each value of the depth: 16 of them at 4
    // bits, where entry 5 is 0x050505.
    for (size_t i = 0; i < (stored ? stored : size_t{1} << format.bits); i++) {
        storeLe(format.colorTable + 4 * i,
                stored ? loadLe<u32>(&table[4 * i]) & 0xFFFFFF : u32(i) * 0x010101);
    }
}

void convertRow(u8* dest, const u8* source, u32 count, const DibFormat& format) {
    if (format.bits == 1) {
        // The leftmost pixel is the top bit of its byte: pixel 10 is bit 5 of byte 1.
        for (u32 x = 0; x < count; x++) dest[x] = source[x / 8] >> (7 - x % 8) & 1;
    } else if (format.is565) {
        for (u32 x = 0; x < count; x++, dest += 3) {
            const u32 pixel = loadLe<u16>(source + 2 * x);
            dest[0] = Rgb565.blue.of(pixel);
            dest[1] = Rgb565.green.of(pixel);
            dest[2] = Rgb565.red.of(pixel);
        }
    } else {
        // Rounds up to whole bytes: 5 pixels of 4 bits take 3 bytes.
        std::memcpy(dest, source, size_t((u64{count} * format.bits + 7) / 8));
    }
}

}  // namespace

std::optional<DibFormat> readDibFormat(ByteSpan header) {
    ByteReader reader(header);
    const dib::Header fields = dib::readHeader(reader);
    DibFormat format{};
    format.width = fields.width;
    format.height = fields.height;
    format.topDown = fields.topDown;
    format.bits = fields.bits;

    // The masks follow the short header and are part of the longer ones. Only the green one is read: it
    // alone tells R5G6B5 from the forms that are delivered as they are.
    u32 tableStart = fields.size;
    if (fields.compression == dib::BitFields) {
        reader.skip(4);
        format.is565 = format.bits == 16 && reader.le32() == Green565;
        // Behind a 40-byte header the masks push the table to 52; a header of 124 bytes already
        // contains them, so the table starts at 124.
        tableStart = std::max(fields.size, dib::InfoHeaderBytes + dib::MaskBytes);
    }

    const u32 bits = format.bits;
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool knownCoding = fields.compression == dib::Plain || fields.compression == dib::BitFields;
    const CheckedSize stride = dibStride(format.width, bits);
    const CheckedSize headerBytes = CheckedSize(fields.colorsUsed) * 4 + tableStart;
    // The minimum size also turns away the 12-byte form, which readHeader can read but whose
    // colours have three bytes.
    if (reader.overrun() || fields.size < dib::InfoHeaderBytes || !knownCoding || !knownDepth ||
        format.width == 0 || format.height == 0 || !(stride * format.height).valid() ||
        !headerBytes.valid()) {
        return {};
    }
    format.stride = stride.value();
    format.headerBytes = headerBytes.value();
    // The header may claim more than is there. Both clamps keep the spans in range, and the caller
    // can compare headerBytes with what it has.
    const ByteSpan present = header.first(std::min<size_t>(header.size(), format.headerBytes));
    readColorTable(format, present.subspan(std::min<size_t>(present.size(), tableStart)));
    return format;
}

void copyDib(u8* dest, u32 width, u32 height, const DibFormat& format, ByteSpan pixels) {
    const size_t destStride = dibStride(width, format.deliveredBits()).value();
    // Rounds down, so a last row that is only partly there is left out.
    const size_t rowsPresent = pixels.size() / format.stride;
    for (u32 y = 0; y < std::min(height, format.height); y++) {
        const size_t row = format.topDown ? y : format.height - 1 - y;
        // In a bottom-up frame the missing rows are the top ones, so later rows may still be
        // present. With 104 of 240 rows, y = 0 needs row 239 and is skipped, and y = 136 is the
        // first to be copied, from row 103.
        if (row >= rowsPresent) continue;
        // Counting from dest's top row keeps a frame that is lower than dest at the top.
        convertRow(dest + (height - 1 - y) * destStride, &pixels[row * format.stride],
                   std::min(width, format.width), format);
    }
}

}  // namespace zor
