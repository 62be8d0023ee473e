// What the PNG reader and writer share.
#pragma once

#include <zlib.h>

#include <cstdlib>

#include "core/memory.h"

namespace zor::stills::png {

constexpr u8 Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr u32 HeaderChunkBytes = 13;

enum ColorType : u8 { Grey = 0, Rgb = 2, Indexed = 3, GreyAlpha = 4, Rgba = 6 };
enum Filter : u8 { None, Sub, Up, Average, Paeth };

// Of the three neighbours, the one nearest to left + above - aboveLeft.
inline int paethPrediction(int left, int above, int aboveLeft) {
    const int toLeft = std::abs(above - aboveLeft);
    const int toAbove = std::abs(left - aboveLeft);
    const int toAboveLeft = std::abs(left + above - 2 * aboveLeft);
    const int upper = toAbove <= toAboveLeft ? above : aboveLeft;
    return toLeft <= toAbove && toLeft <= toAboveLeft ? left : upper;
}

// A zlib stream that takes its memory from the library's allocator. End is inflateEnd or deflateEnd, which
// both put up with a stream whose initialisation failed.
template <int (*End)(z_stream*)>
struct ZlibStream : z_stream {
    ZlibStream() : z_stream() {
        zalloc = [](void*, uInt count, uInt size) -> void* {
            return allocateArray<u8>(CheckedSize(count) * size, "image").release();
        };
        zfree = [](void*, void* block) { zorfree(block); };
    }
    ~ZlibStream() { End(this); }
    ZlibStream(const ZlibStream&) = delete;
};

}  // namespace zor::stills::png
