// An 8 x 8 block of pixels in four registers. Every block type makes one of these, and one of two stores
// puts it into the plane.
#pragma once

#include <emmintrin.h>

#include "os/types.h"

namespace zor::vesk {

struct PixelBlock {
    __m128i rowPairs[4];

    template <class RowPair>
    static PixelBlock generate(RowPair rowPair) {
        return {{rowPair(0), rowPair(1), rowPair(2), rowPair(3)}};
    }

    static PixelBlock filled(u8 colour) {
        return generate([&](u32) { return _mm_set1_epi8(char(colour)); });
    }

    // From 64 consecutive bytes.
    static PixelBlock load(const u8* pixels) {
        return generate([&](u32 i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels) + i); });
    }

    static PixelBlock load(const u8* pixels, size_t stride) {
        const auto row = [&](u32 y) { return _mm_loadu_si64(pixels + y * stride); };
        return generate([&](u32 i) { return _mm_unpacklo_epi64(row(2 * i), row(2 * i + 1)); });
    }

    // Modulo 256: the format never clamps.
    PixelBlock operator+(const PixelBlock& other) const {
        return generate([&](u32 i) { return _mm_add_epi8(rowPairs[i], other.rowPairs[i]); });
    }

    void store(u8* dest, size_t stride) const {
#pragma GCC unroll 4
        for (const __m128i pair : rowPairs) {
            _mm_storeu_si64(dest, pair);
            _mm_storeu_si64(dest + stride, _mm_unpackhi_epi64(pair, pair));
            dest += 2 * stride;
        }
    }

    // Each pixel as a 2 x 2 square.
    void storeDoubled(u8* dest, size_t stride) const {
        const auto storeTwice = [&](__m128i row) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), row);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + stride), row);
            dest += 2 * stride;
        };
#pragma GCC unroll 4
        for (const __m128i pair : rowPairs) {
            storeTwice(_mm_unpacklo_epi8(pair, pair));
            storeTwice(_mm_unpackhi_epi8(pair, pair));
        }
    }
};

}  // namespace zor::vesk
