// Short names for the SSE2 loads and stores; none needs alignment.
#pragma once

#include <emmintrin.h>

#include "core/bytes.h"

namespace zor::simd {

inline __m128i load4(const void* at) {
    return _mm_cvtsi32_si128(loadLe<i32>(at));
}

inline __m128i load8(const void* at) {
    return _mm_loadl_epi64(static_cast<const __m128i_u*>(at));
}

inline __m128i load16(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i_u*>(at));
}

inline void store4(void* at, __m128i value) {
    storeLe(at, _mm_cvtsi128_si32(value));
}

inline void store8(void* at, __m128i value) {
    _mm_storel_epi64(static_cast<__m128i_u*>(at), value);
}

inline void store16(void* at, __m128i value) {
    _mm_storeu_si128(static_cast<__m128i_u*>(at), value);
}

// chosen where mask is all ones, other where it is zero.
inline __m128i select(__m128i mask, __m128i chosen, __m128i other) {
    return _mm_or_si128(_mm_and_si128(mask, chosen), _mm_andnot_si128(mask, other));
}

}  // namespace zor::simd
