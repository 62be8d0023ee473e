/*
 * Converts pixels between plain and alpha-multiplied colour, keeping alpha itself unchanged. The
 * frame forms let the destination row serve as scratch for the conversion to 32 bits and then
 * rewrite it in place.
 */
#include <algorithm>

#include "pixels/filters.h"
#include "pixels/rows.h"
#include "pixels/simd.h"

namespace zor {
namespace {

using namespace simd;

__m128i premultiplyFour(__m128i pixels) {
    const auto two = [](__m128i channels) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xFF), 0xFF);
        // At most 255 * 255 + 127 = 65152, which fits unsigned 16 bits. For channel 200 and alpha
        // 128, 25727 / 255 gives 100.
        const __m128i product = _mm_add_epi16(_mm_mullo_epi16(channels, alpha), _mm_set1_epi16(127));
        return _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(i16(0x8081))), 7);  // exactly / 255
    };
    const __m128i zero = _mm_setzero_si128();
    // Alpha comes from the source, since the multiplication has also scaled it by itself.
    return select(
        _mm_set1_epi32(i32(AlphaMask)), pixels,
        _mm_packus_epi16(two(_mm_unpacklo_epi8(pixels, zero)), two(_mm_unpackhi_epi8(pixels, zero))));
}

}  // namespace

void premultiplyPixels(u8* dest, const u8* source, u32 count) {
    u32 x = 0;
    for (; x + 4 <= count; x += 4) store16(dest + x * 4, premultiplyFour(load16(source + x * 4)));
    for (; x < count; x++) store4(dest + x * 4, premultiplyFour(load4(source + x * 4)));
}

void premultiplyFrame(u32* dest, const FrameView& frame) {
    for (u32 y = 0; y < frame.height; y++, dest += frame.width) {
        u8* row = reinterpret_cast<u8*>(dest);
        premultiplyPixels(row, peekPixels(row, frame, 0, y, frame.width), frame.width);
    }
}

u32 GFileUnpremultiply(u32 pixel) {
    const u32 alpha = pixel >> 24;
    if (alpha == 0 || alpha == 255) return pixel;
    const auto channel = [&](u32 shift) {
        // Channel 100 at alpha 128 gives 25564 / 128 = 199. A channel above its alpha would pass
        // 255 and spill into its neighbour without the limit.
        return std::min(((pixel >> shift & 255) * 255 + alpha / 2) / alpha, 255u) << shift;
    };
    return (pixel & AlphaMask) | channel(16) | channel(8) | channel(0);
}

void unpremultiplyFrame(u32* dest, const FrameView& frame) {
    mapPixels(dest, frame, [](u32 pixel) { return GFileUnpremultiply(pixel); });
}

}  // namespace zor
