/*
 * Reads the header in one piece, then walks the records: a palette goes into the caller's palette
 * and the walk continues, until a pixel record, an unknown tag or a failed tag read, which sets
 * fileEnded, stops it.
 */
#include "formats/raw/raw_frames.h"

#include "core/bytes.h"

namespace zor {
namespace {

enum Tag : u32 { PaletteTag = 0, PixelsTag = 1 };  // any other is a frame without pixels

}  // namespace

std::optional<RawHeader> readRawHeader(ZorFile* file) {
    RawHeader header;
    if (!readExactly(file, &header, sizeof header) || header.magic != fourCc("RAWV")) return std::nullopt;
    return header;
}

RawFrame readRawFrame(ZorFile* file, RgbPalette& palette, std::span<u8> pixels) {
    RawFrame frame;
    for (u32 tag; readExactly(file, &tag, sizeof tag); frame.newPalette = true) {
        if (tag == PixelsTag) ZorFileGet(file, pixels.data(), u32(pixels.size()));
        if (tag != PaletteTag) return frame;
        ZorFileGet(file, &palette, sizeof palette);
    }
    frame.fileEnded = true;
    return frame;
}

}  // namespace zor
