// The stills of the imaging kit. The open only looks at the file; the first read loads it.
#include "formats/stills/kit.h"
#include "gfile/messages.h"
#include "gfile/source.h"
#include "pixels/rows.h"

namespace zor::gfile {
namespace {

constexpr u32 LargestSide = 8192;
constexpr u64 LargeJpegBytes = 3500000;

// All that differs between the still formats; the functions below are shared. loadWithAlpha stays
// null where a format has no such loader.
struct Format {
    GFileKind kind;
    const char* typeText;
    VicResult (*inspect)(const char* name, VicInfo* info);
    VicLoader load;
    VicAlphaLoader loadWithAlpha = nullptr;
};

constexpr Format Bmp{GFileBmp, "BMP still image", VicBmpInfo, VicLoadBmp};
constexpr Format Pcx{GFilePcx, "PCX still image", VicPcxInfo, VicLoadPcx};
constexpr Format Tga{GFileTga, "TGA still image", VicTgaInfo, VicLoadTga, VicLoadTgaAlpha};
constexpr Format Gif{GFileGif, "GIF still image", VicGifInfo, VicLoadGif};
constexpr Format Tiff{GFileTiff, "TIF still image", VicTiffInfo, VicLoadTiff, VicLoadTiffAlpha};
constexpr Format Jpeg{GFileJpeg, "JPEG still image", VicJpegInfo, VicLoadJpeg};
constexpr Format Png{GFilePng, "PNG still image", VicPngInfo, VicLoadPng, VicLoadPngAlpha};

// GIF and TIFF are judged by their own rule alone, and the limit on the sides is for the other
// kinds. A GIF must have exactly one frame. A TIFF with 8 bits a sample is accepted, while 1 or 16
// bits are refused.
bool isWithinLimits(GFileKind kind, const char* name, const VicInfo& info) {
    if (kind == GFileGif) return VicGifFrameCount(name) == 1;
    if (kind == GFileTiff) return info.bitsPerSample >= 2 && info.bitsPerSample <= 15;
    return info.width <= LargestSide && info.height <= LargestSide;
}

OpenResult openStill(Record& gf, const char* name, const Format& format) {
    VicInfo info{};
    if (format.inspect(name, &info) != VicOk || !isWithinLimits(format.kind, name, info)) {
        return OpenResult::Refused;
    }
    // From this size on the file is left to another reader, though its format is right.
    if (format.kind == GFileJpeg && zorfilesize(name) >= LargeJpegBytes) return OpenResult::Passed;

    // Alpha needs all three: the file has it, the colours are 24 bits, so that both fit in 32, and
    // the format has a loader for it.
    const bool hasAlpha = info.hasAlpha && info.depth == 24 && format.loadWithAlpha;
    // Kept under a neutral function type. loadStill() must cast each loader back to its exact type
    // before the call.
    gf.imageLoader = reinterpret_cast<void (*)()>(format.load);
    if (hasAlpha) gf.imageAlphaLoader = reinterpret_cast<void (*)()>(format.loadWithAlpha);
    return accept(gf, {.kind = format.kind,
                       .typeText = format.typeText,
                       .width = info.width,
                       .height = info.height,
                       .depth = info.depth,
                       .hasAlpha = hasAlpha});
}

// Merges the 24-bit image and the separate 8-bit alpha image into one 32-bit picture, stored from
// the top row down.
ReadResult showWithAlpha(Record& gf) {
    const u32 pitch = gf.srcWidth * 4;
    u8* combined = pictureBuffer(gf, CheckedSize(pitch) * gf.srcHeight);
    if (!combined) return ReadResult::OutOfMemory;
    gf.alphaCombined = reinterpret_cast<u32*>(combined);
    for (u32 y = 0, width = gf.srcWidth; y < gf.srcHeight; y++) {
        u8* row = combined + y * pitch;
        const u8* alpha = rowOf(*gf.alphaImage, y);
        GFileRows24To32(row, rowOf(*gf.image, y), width);
        // Alpha goes into the fourth byte of each pixel, so x = 2 writes byte 11. This follows the
        // conversion, which fills the same row.
        for (u32 x = 0; x < width; x++) row[4 * x + 3] = alpha[x];
    }
    showFrame(gf, combined, i32(pitch), 32);
    return ReadResult::SamePalette;
}

ReadResult loadStill(Record& gf) {
    // When the host does not keep alpha, the plain loader reads the same file and no alpha image
    // is allocated.
    const bool withAlpha = gf.keepAlpha && gf.imageAlphaLoader;
    // If the second allocation fails, the first image stays in the record until closeStill() frees
    // it.
    if (VicAllocImageAuto(gf.srcDepth, gf.srcHeight, gf.image, gf.srcWidth + 1) != VicOk ||
        (withAlpha && VicAllocImageAuto(8, gf.srcHeight, gf.alphaImage, gf.srcWidth) != VicOk)) {
        return ReadResult::OutOfMemory;
    }
    // Points into the image, so the colours that the loader fills in show up here without a copy.
    gf.imagePalette = gf.image->colorTable;

    const VicResult loaded =
        withAlpha ? reinterpret_cast<VicAlphaLoader>(gf.imageAlphaLoader)(gf.name, gf.image, gf.alphaImage)
                  : reinterpret_cast<VicLoader>(gf.imageLoader)(gf.name, gf.image);
    if (loaded == VicOutOfMemory) return ReadResult::OutOfMemory;
    if (loaded != VicOk) reportNotOpened(gf.callback, gf.name);  // and the host gets as much as was decoded

    // A still is one frame, so the whole file counts as its bytes.
    gf.frameBytes = u32(gf.fileSize);
    if (withAlpha) return showWithAlpha(gf);
    // rowOf() finds the top row, and the negative pitch steps back through memory to the rows
    // below it.
    return showFrame(gf, rowOf(*gf.image, 0), -i32(gf.image->rowBytes), gf.srcDepth, gf.imagePalette);
}

ReadResult readStill(Record& gf) {
    // The allocation, the loader and the merging all run inside the guard, so a crash in any of
    // them gives Missing.
    return guardedRead(gf, CrashSite::Still, [&] { return loadStill(gf); });
}

// imagePalette points into gf.image, as does the frame when shown without alpha, so neither may be
// used after this.
void closeStill(Record& gf) {
    VicFreeImage(gf.image);
    VicFreeImage(gf.alphaImage);
}

// The format is a template argument, so the lambda captures nothing and can become the plain
// function pointer that Source holds.
template <const Format& format>
constexpr Source stillSource(const char* extension) {
    const auto open = [](Record& gf, const char* name) { return openStill(gf, name, format); };
    return {.extension = extension, .open = open, .read = readStill, .close = closeStill};
}

}  // namespace

constinit const Source BmpSource = stillSource<Bmp>(".bmp");
constinit const Source PcxSource = stillSource<Pcx>(".pcx");
constinit const Source TgaSource = stillSource<Tga>(".tga");
constinit const Source GifSource = stillSource<Gif>(".gif");
constinit const Source TiffSource = stillSource<Tiff>(".tif");
constinit const Source JpegSource = stillSource<Jpeg>(".jpg");
constinit const Source PngSource = stillSource<Png>(".png");

}  // namespace zor::gfile
