// The imaging kit: BMP, PCX, TGA, GIF, PNG, JPEG and TIFF files, in and out. It keeps no state between
// calls, so any thread may use it at any time without a lock.
#pragma once

#include "core/bytes.h"
#include "zorutil/image.h"

namespace zor {

enum VicResult : i32 {
    VicOk = 0,
    VicCannotOpen = -1,
    VicWrongFormat = -2,  // not this format, or a variant of it that the kit does not read
    VicDamaged = -3,
    VicOutOfMemory = -4,
    VicBadSize = -5,  // a size or depth that the image or the format cannot hold
    VicWriteFailed = -6,
};

// Images

// Gives image zeroed pixels of 8, 24 or 32 bits and a grey colour table. What it held before is freed, so it
// must be all zeros or an allocated image; after a failure it is all zeros.
VicResult VicAllocImage(VicImage* image, u32 width, u32 height, u32 depth);

inline VicResult VicAllocImageAuto(u32 depth, u32 height, VicImage* image, u32 width) {
    return VicAllocImage(image, width, height, depth);
}

// Leaves the image all zeros; one that is so already is ignored.
void VicFreeImage(VicImage* image);

inline u32 widthOf(const VicImage& image) {
    return image.lastColumn + 1;
}

inline u32 heightOf(const VicImage& image) {
    return image.lastRow + 1;
}

inline u32 depthOf(const VicImage& image) {
    return image.header->bitCount;
}

// Row y of the picture, counted from its top.
inline u8* rowOf(const VicImage& image, u32 y) {
    return image.pixels + (image.lastRow - y) * image.rowBytes;
}

// Information. Each call reads no more of the file than it needs to answer.

struct VicInfo {
    u32 width, height;  // 1 to 65535
    u32 depth;          // of the image to load into: 8 for palettised and grey files, else 24
    bool hasAlpha;      // TGA of depth 24 with 8 alpha bits, RGBA PNG, TIFF with an alpha sample
    u32 bitsPerSample;  // TIFF only
};

VicResult VicBmpInfo(const char* name, VicInfo* info);
VicResult VicPcxInfo(const char* name, VicInfo* info);
VicResult VicTgaInfo(const char* name, VicInfo* info);
VicResult VicGifInfo(const char* name, VicInfo* info);  // the size is that of the screen
VicResult VicPngInfo(const char* name, VicInfo* info);
VicResult VicJpegInfo(const char* name, VicInfo* info);
VicResult VicTiffInfo(const char* name, VicInfo* info);

// The number of frames, or a negative VicResult.
i32 VicGifFrameCount(const char* name);

// Loading. The picture goes to the top left of an allocated image and is cut to it. An 8-bit image takes only
// a file of depth 8, whose indices and colour table it keeps; a deeper one takes any file, and a 32-bit one
// its alpha too (255 unless hasAlpha). After a failure the image holds the rows decoded so far.

using VicLoader = VicResult (*)(const char* name, VicImage* image);

VicResult VicLoadBmp(const char* name, VicImage* image);
VicResult VicLoadPcx(const char* name, VicImage* image);
VicResult VicLoadTga(const char* name, VicImage* image);
VicResult VicLoadGif(const char* name, VicImage* image);  // the first frame
VicResult VicLoadPng(const char* name, VicImage* image);
VicResult VicLoadJpeg(const char* name, VicImage* image);
VicResult VicLoadTiff(const char* name, VicImage* image);

// These also fill alpha, an 8-bit image.
using VicAlphaLoader = VicResult (*)(const char* name, VicImage* image, VicImage* alpha);

VicResult VicLoadTgaAlpha(const char* name, VicImage* image, VicImage* alpha);
VicResult VicLoadPngAlpha(const char* name, VicImage* image, VicImage* alpha);
VicResult VicLoadTiffAlpha(const char* name, VicImage* image, VicImage* alpha);

// Loading from the bytes of a file, as a movie carries them for each frame.
VicResult VicDecodeJpeg(ByteSpan file, VicImage* image);
VicResult VicDecodePng(ByteSpan file, VicImage* image);

// Saving, of an image of 8 or 24 bits. A file that could not be written in full is deleted.

VicResult VicSaveBmp(const VicImage* image, const char* name);
VicResult VicSavePcx(const VicImage* image, const char* name);  // 8 bits only
VicResult VicSaveTga(const VicImage* image, const char* name);  // 24 bits only; run-length coded
VicResult VicSaveTiff(const VicImage* image, const char* name);
VicResult VicSavePng(const char* name, const VicImage* image);
VicResult VicSaveJpeg(const char* name, const VicImage* image, i32 quality);  // held to 1 to 100

struct VicGifScreen {
    u32 width, height;
    u8 backgroundIndex;
    u16 loopCount;
};

struct VicGifFrame {
    u16 left, top;
    u16 delay;  // hundredths of a second
};

// Appends an 8-bit image, opaque and with a colour table of its own, to an animated GIF. A file that does not
// exist yet is created from screen. After a failure the file still holds its earlier frames.
VicResult VicAppendGif(const VicGifFrame& frame, const VicGifScreen& screen, const char* name,
                       const VicImage* image);

}  // namespace zor
