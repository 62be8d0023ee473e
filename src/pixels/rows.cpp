/*
 * Converts rows between the pixel forms, mostly four pixels at a time, with a scalar or
 * single-pixel tail that stays within the row. fetchPixels picks the row conversion for a frame's
 * depth, and peekPixels avoids even that when the frame already has 32 bits. The frame conversions
 * at the end run these row by row and step through the destination by its own pitch, which may be
 * negative.
 */
#include "pixels/rows.h"

#include "pixels/simd.h"

namespace zor {
namespace {

using namespace simd;

u8 nibbleAt(const u8* source, u32 column) {
    // Column 5, for example, is the low nibble of byte 2.
    return column % 2 ? source[column / 2] & 15 : source[column / 2] >> 4;
}

// The indices of a row of 4 bits, which may start in the middle of a byte.
void widenNibbles(u8* dest, const FrameView& frame, u32 y) {
    const u8* source = frame.at(0, y);
    const u32 odd = frame.firstColumn % 2;
    // With firstColumn 3, source points at byte 1 and the first pixel is its low nibble. Taking it
    // separately lets the remaining pixels start at the high nibble of byte 2, as GFileRows4To8
    // expects.
    if (odd) dest[0] = nibbleAt(source, 1);
    GFileRows4To8(dest + odd, source + odd, frame.width - odd);
}

}  // namespace

void GFileRows4To8(u8* dest, const u8* source, u32 count) {
    for (u32 x = 0; x < count; x++) dest[x] = nibbleAt(source, x);
}

void GFileRows8To32(u8* dest, const u8* source, u32 count, const RgbPalette& palette) {
    // Turning the palette into pixels first pays only for a row that is longer than the palette.
    if (count <= 256) {
        for (u32 x = 0; x < count; x++) storeLe(dest + x * 4, pixelOf(palette.colors[source[x]]));
        return;
    }
    u32 pixels[256];
    for (u32 i = 0; i < 256; i++) pixels[i] = pixelOf(palette.colors[i]);
    for (u32 x = 0; x < count; x++) storeLe(dest + x * 4, pixels[source[x]]);
}

void GFileRows16To32(u8* dest, const u8* source, u32 count) {
    const auto widened = [](__m128i words) {
        const __m128i four = _mm_unpacklo_epi16(words, _mm_setzero_si128());
        const auto field = [&](int mask, int shift) {
            return _mm_slli_epi32(_mm_and_si128(four, _mm_set1_epi32(mask)), shift);
        };
        // Each mask and shift moves a 5-bit field to the top of its byte, so 0x7FFF becomes
        // 0x00F8F8F8. The unused top bit is dropped.
        return _mm_or_si128(_mm_or_si128(field(0x7C00, 9), field(0x03E0, 6)), field(0x001F, 3));
    };
    u32 x = 0;
    for (; x + 4 <= count; x += 4) store16(dest + x * 4, widened(load8(source + x * 2)));
    for (; x < count; x++) store4(dest + x * 4, widened(_mm_cvtsi32_si128(loadLe<u16>(source + x * 2))));
}

void GFileRows24To32(u8* dest, const u8* source, u32 count) {
    u32 x = 0;
    for (; x + 6 <= count; x += 4) {  // the load takes in parts of two more pixels
        const __m128i bytes = load16(source + x * 3);
        // Shifts by 3, 6 and 9 bytes bring each pixel to the start of a 32-bit lane. The lane's
        // fourth byte is the next pixel's blue, which the mask clears.
        const __m128i front = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
        const __m128i back = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
        store16(dest + x * 4, _mm_and_si128(_mm_unpacklo_epi64(front, back), _mm_set1_epi32(~AlphaMask)));
    }
    // Reads blue and green together and red by itself, because a 4-byte load would pass the end of
    // the last pixel.
    for (; x < count; x++) storeLe(dest + x * 4, u32(source[x * 3 + 2]) << 16 | loadLe<u16>(source + x * 3));
}

void GFileRows32NoAlpha(u8* dest, const u8* source, u32 count) {
    u32 x = 0;
    for (; x + 4 <= count; x += 4) {
        store16(dest + x * 4, _mm_and_si128(load16(source + x * 4), _mm_set1_epi32(~AlphaMask)));
    }
    for (; x < count; x++) storeLe(dest + x * 4, loadLe<u32>(source + x * 4) & ~AlphaMask);
}

void rows8To24(u8* dest, const u8* source, u32 count, const RgbPalette& palette) {
    for (u32 x = 0; x < count; x++, dest += 3) {
        const RgbColor color = palette.colors[source[x]];
        dest[0] = color.b;
        dest[1] = color.g;
        dest[2] = color.r;
    }
}

void rows32To24(u8* dest, const u8* source, u32 count) {
    u32 x = 0;
    for (; x + 5 <= count; x += 4) {  // the last store spills into the next pixel
        const __m128i pixels = load16(source + x * 4);
        // Each 64-bit half now starts with two packed pixels, six bytes in all, followed by two
        // bytes of no use.
        const __m128i pairs = select(_mm_set1_epi64x(0xFFFFFF), pixels, _mm_srli_epi64(pixels, 8));
        store8(dest + x * 3, pairs);
        // Must follow the store above, whose last two bytes it overwrites.
        store8(dest + x * 3 + 6, _mm_unpackhi_epi64(pairs, pairs));
    }
    for (; x < count; x++) std::memcpy(dest + x * 3, source + x * 4, 3);
}

void fetchPixels(u8* dest, const FrameView& frame, u32 x, u32 y, u32 count) {
    const u8* source = frame.at(x, y);
    switch (frame.depth) {
    case 4:
        // The source pointer names only a byte, so the parity of the column tells which nibble
        // comes first.
        for (u32 i = 0, odd = (frame.firstColumn + x) % 2; i < count; i++) {
            storeLe(dest + i * 4, pixelOf(frame.palette->colors[nibbleAt(source, odd + i)]));
        }
        break;
    case 8: GFileRows8To32(dest, source, count, *frame.palette); break;
    case 16: GFileRows16To32(dest, source, count); break;
    case 24: GFileRows24To32(dest, source, count); break;
    // 32-bit pixels keep their alpha here; the other depths give alpha 0.
    default: std::memcpy(dest, source, size_t{count} * 4);
    }
}

const u8* peekPixels(u8* scratch, const FrameView& frame, u32 x, u32 y, u32 count) {
    // The scratch buffer stays untouched in this case, so callers have to read through the
    // returned pointer.
    if (frame.depth == 32) return frame.at(x, y);
    fetchPixels(scratch, frame, x, y, count);
    return scratch;
}

void convertTo32(u8* dest, i32 destPitch, const FrameView& frame, bool keepAlpha) {
    for (u32 y = 0; y < frame.height; y++) {
        // The cast keeps the product signed; a u32 row number times a negative pitch would wrap.
        u8* row = dest + ptrdiff_t(y) * destPitch;
        // keepAlpha makes a difference only at 32 bits, the one depth that carries alpha.
        if (frame.depth == 32 && !keepAlpha) {
            GFileRows32NoAlpha(row, frame.at(0, y), frame.width);
        } else {
            fetchPixels(row, frame, 0, y, frame.width);
        }
    }
}

void convertIndices(u8* dest, i32 destPitch, const FrameView& frame, const u8* remapTable) {
    const u32 width = frame.width;
    // widenNibbles relies on this: with an odd first column it writes one pixel at once and
    // subtracts 1 from the width, which would wrap at 0.
    if (width == 0) return;
    for (u32 y = 0; y < frame.height; y++) {
        u8* row = dest + ptrdiff_t(y) * destPitch;
        if (frame.depth == 4) {
            widenNibbles(row, frame, y);
        } else {
            std::memcpy(row, frame.at(0, y), width);
        }
        if (!remapTable) continue;
        // The lookup runs in place on the widened indices, so a 4-bit frame uses only the table's
        // first 16 entries.
        for (u32 x = 0; x < width; x++) row[x] = remapTable[row[x]];
    }
}

}  // namespace zor
