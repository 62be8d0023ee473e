// The kit's calls by the extension of a file.
#pragma once

#include "formats/stills/kit.h"
#include "support/files.h"

namespace test {

struct StillFormat {
    const char* extension;
    zor::VicResult (*describe)(const char*, zor::VicInfo*);
    zor::VicLoader load;
    // Null where the format has no call that gives alpha separately.
    zor::VicAlphaLoader loadWithAlpha;
};

inline constexpr StillFormat StillFormats[] = {
    {".bmp", zor::VicBmpInfo, zor::VicLoadBmp, nullptr},
    {".pcx", zor::VicPcxInfo, zor::VicLoadPcx, nullptr},
    {".tga", zor::VicTgaInfo, zor::VicLoadTga, zor::VicLoadTgaAlpha},
    {".gif", zor::VicGifInfo, zor::VicLoadGif, nullptr},
    {".png", zor::VicPngInfo, zor::VicLoadPng, zor::VicLoadPngAlpha},
#ifdef _WIN32
    {".jpg", zor::VicJpegInfo, zor::VicLoadJpeg, nullptr},
    {".tif", zor::VicTiffInfo, zor::VicLoadTiff, zor::VicLoadTiffAlpha},
#endif
};

// Null for a format that this build does not read.
inline const StillFormat* formatOf(const std::string& name) {
    for (const StillFormat& format : StillFormats) {
        // The case of letters counts, and a full path will do as well as a name. The result points
        // into the table, so two results can be compared by address.
        if (name.ends_with(format.extension)) return &format;
    }
    return nullptr;
}

struct Image : VicImage {
    // A failed allocation is not reported here: a caller that expects one must test pixels.
    Image(u32 width, u32 height, u32 depth) : VicImage() { zor::VicAllocImage(this, width, height, depth); }
    ~Image() { zor::VicFreeImage(this); }
    // A copy would free the same pixels twice.
    Image(const Image&) = delete;

    // The rows from the top, without padding.
    Bytes rows() const {
        Bytes all;
        const u32 bytes = zor::widthOf(*this) * zor::depthOf(*this) / 8;
        // The last row is an index, so it is included. At 37 pixels of 24 bits, each row gives 111
        // bytes.
        for (u32 y = 0; y <= lastRow; y++)
            all.insert(all.end(), zor::rowOf(*this, y), zor::rowOf(*this, y) + bytes);
        return all;
    }
};

}  // namespace test
