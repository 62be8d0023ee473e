// A Vesk movie opened from the bytes in memory, as the tests and fuzz targets open theirs.
#pragma once

#include "core/bytes.h"
#include "vesk/movie/movie.h"

namespace zor::vesk {

inline OwnedMovie openImage(ByteSpan image, u32 flags) {
    const u32 size = u32(image.size());
    return OwnedMovie(VeskMovieOpen(image.data(), flags | OpenFromMemory, {.imageSize = size}));
}

}  // namespace zor::vesk
