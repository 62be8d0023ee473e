#include <algorithm>

#include "formats/stills/tga.h"
#include "formats/stills/writing.h"

namespace zor::stills {
namespace {

constexpr u32 PixelBytes = 3;
constexpr char Footer[] =
    "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";  // no optional areas; the final 0 is part of it

// Packets end with their row, as some readers require.
void putRow(ZorFile* file, const u8* row, u32 width) {
    const auto equalsNext = [=](u32 x) {
        return x + 1 < width &&
               std::memcmp(row + x * PixelBytes, row + (x + 1) * PixelBytes, PixelBytes) == 0;
    };
    for (u32 x = 0; x < width;) {
        const u32 longest = std::min(width - x, tga::LongestPacket);
        const bool repeats = equalsNext(x);
        u32 count = 1;
        while (count < longest && (repeats ? equalsNext(x + count - 1) : !equalsNext(x + count))) count++;
        ZorFilePut8(file, u8((repeats ? tga::RepeatPacket : 0) | (count - 1)));
        ZorFilePut(file, row + x * PixelBytes, (repeats ? 1 : count) * PixelBytes);
        x += count;
    }
}

VicResult encode(ZorFile* file, const VicImage& image) {
    put8(file, {0, 0, tga::TrueColor | tga::RunLength, 0, 0, 0, 0, 0});  // no id and no colour map
    put16(file, {0, 0, widthOf(image), heightOf(image)});
    put8(file, {PixelBytes * 8, 0});  // rows from the bottom
    for (u32 y = heightOf(image); y-- > 0;) putRow(file, rowOf(image, y), widthOf(image));
    ZorFilePut(file, Footer, sizeof Footer);
    return VicOk;
}

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicSaveTga(const VicImage* image, const char* name) {
    if (depthOf(*image) != 24 || !stills::fitsSixteenBits(*image)) return VicBadSize;
    return stills::saveFile(name, [&](ZorFile* file) { return stills::encode(file, *image); });
}

}  // namespace zor
