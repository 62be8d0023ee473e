/*
 * Hands JPEG and TIFF files to the system's codecs. The information calls first compare the file's
 * opening bytes with the format's signature, while the loading calls go to the codec directly.
 */
#include "formats/stills/reading.h"
#include "formats/stills/system_codecs.h"

namespace zor {
namespace {

using stills::SystemFormat;

bool hasSignature(SystemFormat format, u32 firstBytes) {
    // Read as little-endian, the bytes FF D8 FF fill the lower 24 bits; the fourth byte varies and
    // is masked off.
    if (format == SystemFormat::Jpeg) return (firstBytes & 0xFFFFFF) == 0xFFD8FF;
    // The two byte orders a TIFF may have, each with the number 42 stored in that order.
    return firstBytes == fourCc("II*\0") || firstBytes == fourCc("MM\0*");
}

// Detection asks about files of every kind; the system is troubled only with likely ones.
VicResult describe(SystemFormat format, const char* name, VicInfo& info) {
    stills::FileBytes start;
    if (const VicResult result = start.read(name, 4)) return result;
    if (!hasSignature(format, ByteReader(start.bytes()).le32())) return VicWrongFormat;
    return stills::describeWithSystem({format, name}, info);
}

}  // namespace

VicResult VicJpegInfo(const char* name, VicInfo* info) {
    return describe(SystemFormat::Jpeg, name, *info);
}

VicResult VicTiffInfo(const char* name, VicInfo* info) {
    return describe(SystemFormat::Tiff, name, *info);
}

VicResult VicLoadJpeg(const char* name, VicImage* image) {
    return stills::decodeWithSystem({SystemFormat::Jpeg, name}, {*image, nullptr});
}

// The source has no name here, only the bytes in memory.
VicResult VicDecodeJpeg(ByteSpan file, VicImage* image) {
    return stills::decodeWithSystem({SystemFormat::Jpeg, nullptr, file}, {*image, nullptr});
}

VicResult VicLoadTiff(const char* name, VicImage* image) {
    return VicLoadTiffAlpha(name, image, nullptr);
}

VicResult VicLoadTiffAlpha(const char* name, VicImage* image, VicImage* alpha) {
    return stills::decodeWithSystem({SystemFormat::Tiff, name}, {*image, alpha});
}

}  // namespace zor
