#include "core/memory.h"
#include "formats/stills/kit.h"

namespace zor {

namespace {

constexpr u32 ColorTableBytes = 256 * 4;

void fillWithGreys(u8* colorTable) {
    for (u32 i = 0; i < 256; ++i) storeLe(colorTable + i * 4, i * 0x010101);
}

}  // namespace

// Header, colour table and pixels share one block, in that order.
VicResult VicAllocImage(VicImage* image, u32 width, u32 height, u32 depth) {
    VicFreeImage(image);
    const CheckedSize rowBytes = (CheckedSize(width) * (depth / 8)).alignedUp(4);
    const CheckedSize imageBytes = rowBytes * height;
    const bool knownDepth = depth == 8 || depth == 24 || depth == 32;
    if (!knownDepth || !imageBytes.valid() || imageBytes.value() == 0) return VicBadSize;

    u8* block = allocateArray<u8>(imageBytes + sizeof(VicHeader) + ColorTableBytes, "image").release();
    if (!block) return VicOutOfMemory;

    image->colorCount = depth == 8 ? 256 : 0;
    image->typeFlags = depth == 8 ? VicGreyImage : 0;
    image->header = new (block)
        VicHeader{sizeof(VicHeader), i32(width), i32(height), 1, u16(depth), 0, imageBytes.value(), 0, 0,
                  image->colorCount, 0};
    image->colorTable = block + sizeof(VicHeader);
    image->pixels = image->colorTable + ColorTableBytes;
    image->lastColumn = width - 1;
    image->lastRow = height - 1;
    image->rowBytes = rowBytes.value();
    fillWithGreys(image->colorTable);
    return VicOk;
}

void VicFreeImage(VicImage* image) {
    zorfree(image->header);
    *image = {};
}

}  // namespace zor

// The kit's tables are constants and its working state lives in each call: nothing is left to prepare.
ZOR_API(void) ZorVICInit() {}
