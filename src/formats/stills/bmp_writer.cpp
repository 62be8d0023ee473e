/*
 * Saves an image as a short file header followed by the image's own header, colour table and
 * pixels, all unchanged.
 */
#include "formats/stills/writing.h"

namespace zor {

// An image is held just as the file stores it.
VicResult VicSaveBmp(const VicImage* image, const char* name) {
    constexpr u32 FileHeaderBytes = 14;
    const VicHeader& header = *image->header;
    const u32 tableBytes = header.colorsUsed * 4;
    // Everything before the pixels, so adding imageBytes gives the total size that the file header
    // states.
    const u32 pixelOffset = FileHeaderBytes + sizeof header + tableBytes;
    return stills::saveFile(name, [&](ZorFile* file) {
        stills::put8(file, {'B', 'M'});
        stills::put32(file, {pixelOffset + header.imageBytes, 0, pixelOffset});
        ZorFilePut(file, &header, sizeof header);
        ZorFilePut(file, image->colorTable, tableBytes);
        ZorFilePut(file, image->pixels, header.imageBytes);
        return VicOk;
    });
}

}  // namespace zor
