/*
 * Writes an 8-bit image as a run-length coded PCX: the header, the rows from the top down, then
 * the palette behind its mark. Readers look for that palette at a fixed distance from the end, so
 * nothing may follow it.
 */
#include "formats/stills/pcx.h"
#include "formats/stills/writing.h"

namespace zor::stills {
namespace {

constexpr u32 DotsPerInch = 72;

// Rows are stored with an even length, for which the image's own padding has room.
u32 storedRowBytes(const VicImage& image) {
    // A width of 5 is stored as 6 bytes, and one of 65535 as 65536, which the header's 16-bit
    // field cannot hold; VicSavePcx refuses that.
    return alignUp(widthOf(image), 2);
}

void putHeader(ZorFile* file, const VicImage& image) {
    constexpr u32 PlanesOffset = 65;
    const auto padTo = [=](u32 offset) {
        while (ZorFileGetPos(file) < offset && !file->writeError) ZorFilePut8(file, 0);
    };
    put8(file, {pcx::Signature, pcx::LatestVersion, 1, 8});  // run-length coded, 8 bits
    put16(file, {0, 0, image.lastColumn, image.lastRow, DotsPerInch, DotsPerInch});
    padTo(PlanesOffset);
    put8(file, {1});
    put16(file, {storedRowBytes(image), 1});  // in colour
    padTo(pcx::HeaderBytes);
}

void putRow(ZorFile* file, ByteSpan row) {
    while (!row.empty()) {
        u32 count = 1;
        while (count < pcx::LongestRun && count < row.size() && row[count] == row[0]) count++;
        // A single byte from RunMark up would read as a count, so it needs a run of one: C5
        // becomes C1 C5, while a lone 07 stays as it is.
        if (count > 1 || row[0] >= pcx::RunMark) ZorFilePut8(file, u8(pcx::RunMark + count));
        ZorFilePut8(file, row[0]);
        row = row.subspan(count);
    }
}

VicResult encode(ZorFile* file, const VicImage& image) {
    putHeader(file, image);
    for (u32 y = 0; y < heightOf(image); y++) putRow(file, {rowOf(image, y), storedRowBytes(image)});
    const RgbPalette palette = paletteOf(image);
    ZorFilePut8(file, pcx::PaletteMark);
    ZorFilePut(file, &palette, sizeof palette);
    return VicOk;
}

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicSavePcx(const VicImage* image, const char* name) {
    if (depthOf(*image) != 8 || !stills::fitsSixteenBits(*image) || stills::storedRowBytes(*image) > 0xFFFF) {
        return VicBadSize;
    }
    return stills::saveFile(name, [&](ZorFile* file) { return stills::encode(file, *image); });
}

}  // namespace zor
