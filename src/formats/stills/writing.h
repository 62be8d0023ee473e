// What the kit's encoders share.
#pragma once

#include "core/file.h"
#include "formats/stills/kit.h"

namespace zor::stills {

constexpr i32 WriteBufferBytes = 64 << 10;

// For the formats that store sizes in 16 bits.
inline bool fitsSixteenBits(const VicImage& image) {
    return widthOf(image) <= 0xFFFF && heightOf(image) <= 0xFFFF;
}

// Creates the file and has encode(ZorFile*) fill it. Unless that returns VicOk and every byte arrives, the
// file is deleted again.
template <class Encode>
VicResult saveFile(const char* name, Encode encode) {
    OwnedFile file(ZorFileCreate(WriteBufferBytes, name));
    if (!file) return VicCannotOpen;
    VicResult result = encode(file.get());
    if (result == VicOk && !flushSucceeds(file.get())) result = VicWriteFailed;
    file.reset();
    if (result != VicOk) ZorFileErase(name);
    return result;
}

// Consecutive little-endian fields of one width.
void put8(ZorFile* file, std::initializer_list<u32> values);
void put16(ZorFile* file, std::initializer_list<u32> values);
void put32(ZorFile* file, std::initializer_list<u32> values);

RgbPalette paletteOf(const VicImage& image);

// Row y from the top as red, green, blue, whatever the image's depth.
void copyRowAsRgb(const VicImage& image, u32 y, u8* rgb);

// The same for true colour; the indices of an 8-bit image stay indices.
void copyRowSamples(const VicImage& image, u32 y, u8* samples);

}  // namespace zor::stills
