#include "formats/dib.h"

#include <algorithm>

namespace zor {
namespace {

constexpr u32 InfoHeaderBytes = 40;
constexpr u32 MaskBytes = 12;
constexpr u32 Green565 = 0x07E0;

enum Compression : u32 { Rgb = 0, BitFields = 3 };

void readColorTable(DibFormat& format, ByteSpan table) {
    if (format.bits > 8) return;
    const size_t stored = std::min<size_t>(table.size() / 4, 256);
    for (size_t i = 0; i < (stored ? stored : size_t{1} << format.bits); i++) {
        storeLe(format.colorTable + 4 * i,
                stored ? loadLe<u32>(&table[4 * i]) & 0xFFFFFF : u32(i) * 0x010101);
    }
}

void convertRow(u8* dest, const u8* source, u32 count, const DibFormat& format) {
    if (format.bits == 1) {
        for (u32 x = 0; x < count; x++) dest[x] = source[x / 8] >> (7 - x % 8) & 1;
    } else if (format.is565) {
        for (u32 x = 0; x < count; x++, dest += 3) {
            const u32 pixel = loadLe<u16>(source + 2 * x);
            dest[0] = u8(pixel << 3);
            dest[1] = u8((pixel & Green565) >> 3);
            dest[2] = u8(pixel >> 11 << 3);
        }
    } else {
        std::memcpy(dest, source, size_t((u64{count} * format.bits + 7) / 8));
    }
}

}  // namespace

std::optional<DibFormat> readDibFormat(ByteSpan header) {
    ByteReader reader(header);
    DibFormat format{};
    const u32 size = reader.le32();
    format.width = reader.le32();
    const u32 height = reader.le32();
    format.topDown = i32(height) < 0;
    format.height = format.topDown ? 0 - height : height;
    reader.skip(2);  // planes
    format.bits = reader.le16();
    const u32 compression = reader.le32();
    reader.skip(12);  // image size, resolution
    const u32 colorsUsed = reader.le32();
    reader.skip(4);  // important colours

    // The masks follow the short header and are part of the longer ones.
    u32 tableStart = size;
    if (compression == BitFields) {
        reader.skip(4);
        format.is565 = format.bits == 16 && reader.le32() == Green565;
        tableStart = std::max(size, InfoHeaderBytes + MaskBytes);
    }

    const u32 bits = format.bits;
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const CheckedSize stride = dibStride(format.width, bits);
    const CheckedSize headerBytes = CheckedSize(colorsUsed) * 4 + tableStart;
    if (reader.overrun() || size < InfoHeaderBytes || (compression != Rgb && compression != BitFields) ||
        !knownDepth || format.width == 0 || format.height == 0 || !(stride * format.height).valid() ||
        !headerBytes.valid()) {
        return {};
    }
    format.stride = stride.value();
    format.headerBytes = headerBytes.value();
    const ByteSpan present = header.first(std::min<size_t>(header.size(), format.headerBytes));
    readColorTable(format, present.subspan(std::min<size_t>(present.size(), tableStart)));
    return format;
}

void copyDib(u8* dest, u32 width, u32 height, const DibFormat& format, ByteSpan pixels) {
    const size_t destStride = dibStride(width, format.deliveredBits()).value();
    const size_t rowsPresent = pixels.size() / format.stride;
    for (u32 y = 0; y < std::min(height, format.height); y++) {
        const size_t row = format.topDown ? y : format.height - 1 - y;
        if (row >= rowsPresent) continue;
        convertRow(dest + (height - 1 - y) * destStride, &pixels[row * format.stride],
                   std::min(width, format.width), format);
    }
}

}  // namespace zor
