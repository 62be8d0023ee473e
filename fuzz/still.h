// The body of the fuzz targets of the still formats.
#pragma once

#include "formats/stills/kit.h"
#include "input.h"

namespace fuzz {

// Loads the input into images that need not suit it: a file can change between its open and its load.
inline void loadStill(Input& input, const char* name, zor::VicResult (*describe)(const char*, zor::VicInfo*),
                      zor::VicLoader load, zor::VicAlphaLoader loadWithAlpha = nullptr) {
    constexpr u32 LargestSide = 200;
    zor::VicInfo info = {};
    if (describe(name, &info) != zor::VicOk || u64{info.width} * info.height > 1 << 22) return;
    const u32 width = std::min(info.width, LargestSide) + input.choose(2);
    const u32 height = std::min(info.height, LargestSide);

    VicImage image = {};
    VicImage alpha = {};
    Input::require(zor::VicAllocImage(&image, width, height,
                                      input.oneOf({info.depth, info.depth, 8u, 32u})) == zor::VicOk &&
                       zor::VicAllocImage(&alpha, height, width, 8) == zor::VicOk,
                   "the size is not one that an image can have");
    if (loadWithAlpha && input.choose(2)) {
        loadWithAlpha(name, &image, &alpha);
    } else {
        load(name, &image);
    }
    zor::VicFreeImage(&image);
    zor::VicFreeImage(&alpha);
}

}  // namespace fuzz
