// The three ways from Y, Cr and Cb to red, green and blue. They round differently, and which one a host gets
// depends on the movie's range and the processor features in force, so all three are kept, though each now
// runs in SSE2 registers.
//
// Each works on eight 16-bit lanes: a channel is channel(luma(Y), its term of chroma(Cr, Cb)), cut to 0..255.
// luma() takes the low or high eight of sixteen samples; chroma() takes samples times 256.
#pragma once

#include "pixels/simd.h"

namespace zor::vesk {

struct ChromaTerms {
    __m128i red, green, blue;
};

struct LumaLanes {
    __m128i low, high;
};

inline __m128i lanes(short value) {
    return _mm_set1_epi16(value);
}

inline LumaLanes widen(__m128i samples) {
    return {_mm_unpacklo_epi8(samples, _mm_setzero_si128()), _mm_unpackhi_epi8(samples, _mm_setzero_si128())};
}

// (sample - 128) * 256
inline __m128i centred(__m128i chroma) {
    return _mm_xor_si128(chroma, lanes(-32768));
}

// Studio range, rounded as a processor without MMX has it, in SSE2 like the other two. With
// y = (Y - 16) * 76392 >> 16 cut to 0..255, and r and b = (chroma - 128) * 26572 >> 16:
// red = y + 4r - 2, green = y - b - 2r + 1, blue = y + 5b - 1.
struct PlainRoundingSse2 {
    static LumaLanes luma(__m128i samples) {
        const auto stretch = [](__m128i y) {
            return _mm_min_epi16(_mm_add_epi16(y, _mm_mulhi_epi16(y, lanes(76392 - 65536))), lanes(255));
        };
        const LumaLanes y = widen(_mm_subs_epu8(samples, _mm_set1_epi8(16)));
        return {stretch(y.low), stretch(y.high)};
    }

    static ChromaTerms chroma(__m128i cr, __m128i cb) {
        const __m128i r = _mm_srai_epi16(_mm_mulhi_epi16(centred(cr), lanes(26572)), 8);
        const __m128i b = _mm_srai_epi16(_mm_mulhi_epi16(centred(cb), lanes(26572)), 8);
        return {_mm_sub_epi16(_mm_slli_epi16(r, 2), lanes(2)),
                _mm_sub_epi16(_mm_sub_epi16(lanes(1), b), _mm_add_epi16(r, r)),
                _mm_sub_epi16(_mm_mullo_epi16(b, lanes(5)), lanes(1))};
    }

    static __m128i channel(__m128i y, __m128i term) { return _mm_add_epi16(y, term); }
};

// Studio range, in sixteenths. With y = Y * 64 * 19081 >> 16, r = Cr * 32 * 26640 >> 16 and
// b = Cb * 16 * 26640 >> 16: red = y + 2r, green = y - b - r, blue = y + 5b, each plus its bias.
// Here luma keeps two more bits, which saves a shift; the terms' two extra bits are zeros, so none carries.
struct MmxArithmetic {
    static constexpr int ClampOffset = 28672;
    static constexpr int RedBias = 25040 - ClampOffset;
    static constexpr int GreenBias = 30887 - ClampOffset;
    static constexpr int BlueBias = 24205 - ClampOffset;

    static LumaLanes luma(__m128i samples) {
        const __m128i zero = _mm_setzero_si128();
        return {_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, samples), lanes(19081)),
                _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, samples), lanes(19081))};
    }

    static ChromaTerms chroma(__m128i cr, __m128i cb) {
        const __m128i r = _mm_mulhi_epu16(cr, lanes(26640 / 8));
        const __m128i b = _mm_mulhi_epu16(cb, lanes(26640 / 16));
        return {_mm_add_epi16(_mm_slli_epi16(r, 3), lanes(4 * RedBias)),
                _mm_sub_epi16(lanes(4 * GreenBias), _mm_slli_epi16(_mm_add_epi16(b, r), 2)),
                _mm_add_epi16(_mm_mullo_epi16(b, lanes(4 * 5)), lanes(4 * BlueBias))};
    }

    static __m128i channel(__m128i y, __m128i term) { return _mm_srai_epi16(_mm_adds_epi16(y, term), 6); }
};

// Full range, with the JFIF coefficients in units of 1/16384.
struct FullRangeArithmetic {
    static LumaLanes luma(__m128i samples) { return widen(samples); }

    static ChromaTerms chroma(__m128i cr, __m128i cb) {
        const auto times = [](__m128i c, short factor) { return _mm_mulhi_epi16(centred(c), lanes(factor)); };
        const auto rounded = [](__m128i sum) { return _mm_srai_epi16(_mm_add_epi16(sum, lanes(31)), 6); };
        return {rounded(times(cr, 22970)), rounded(_mm_add_epi16(times(cb, -5638), times(cr, -11700))),
                rounded(times(cb, 29032))};
    }

    static __m128i channel(__m128i y, __m128i term) { return _mm_add_epi16(y, term); }
};

}  // namespace zor::vesk
