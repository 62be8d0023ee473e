#include <algorithm>

#include "formats/stills/writing.h"

// Of this library only the JPEG encoder is called, which allocates nothing.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>

namespace zor {
namespace {

// Nearly all of the file comes a byte at a time.
void putBytes(void* file, void* bytes, int count) {
    for (const u8 byte : ByteSpan(static_cast<u8*>(bytes), size_t(count)))
        ZorFilePut8(static_cast<ZorFile*>(file), byte);
}

}  // namespace

VicResult VicSaveJpeg(const char* name, const VicImage* image, i32 quality) {
    if (!stills::fitsSixteenBits(*image)) return VicBadSize;
    const u32 width = widthOf(*image);
    const u32 height = heightOf(*image);
    const Owned<u8[]> rgb = allocateArray<u8>(CheckedSize(width) * height * 3, "image");
    if (!rgb) return VicOutOfMemory;
    for (u32 y = 0; y < height; y++) stills::copyRowAsRgb(*image, y, &rgb[y * width * 3]);

    return stills::saveFile(name, [&](ZorFile* file) {
        const int encoded = stbi_write_jpg_to_func(putBytes, file, int(width), int(height), 3, rgb.get(),
                                                   std::clamp(quality, 1, 100));
        return encoded ? VicOk : VicBadSize;
    });
}

}  // namespace zor
