#include <cstring>

#include "pixels/filters.h"
#include "pixels/rows.h"

namespace zor {
namespace {

// Of each channel, rounded down.
constexpr u32 average(u32 a, u32 b) {
    return (a & b) + ((a ^ b) >> 1 & 0x7F7F7F7F);
}

}  // namespace

void deinterlaceFrame(u32* dest, const FrameView& frame, u32 mode) {
    const u32 width = frame.width;
    const u32 firstKept = (mode & DeinterlaceFieldMask) == DeinterlaceKeepField2 ? 1 : 0;
    const auto row = [&](u32 y) { return dest + y * width; };
    const auto fetch = [&](u32 y) {
        fetchPixels(reinterpret_cast<u8*>(row(y)), frame, 0, firstKept + y, width);
    };

    u32 written = 0;
    for (u32 y = 0; firstKept + y < frame.height; y += 2) {
        u32* kept = row(y);
        fetch(y);
        if (mode & DeinterlaceBlend && firstKept + y + 1 < frame.height) {
            const u32* other = row(y + 1);
            fetch(y + 1);
            for (u32 x = 0; x < width; x++) kept[x] = average(kept[x], average(kept[x], other[x]));  // 3 : 1
        }
        if (y > 0) {
            const u32* above = row(y - 2);
            u32* between = row(y - 1);
            for (u32 x = 0; x < width; x++) between[x] = average(above[x], kept[x]);
        }
        written = y + 1;
    }
    for (u32 y = written; y < frame.height; y++) std::memcpy(row(y), row(y - 1), size_t{width} * 4);
}

}  // namespace zor
