// SSE2 registers with the notation of ordinary arithmetic.
#pragma once

#include <emmintrin.h>

#include "os/types.h"

namespace zor::vesk {

// at may have any alignment, unlike Words::load, but all 16 bytes must be readable.
inline __m128i load16(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}
// Reads exactly eight bytes and zeroes the upper half, so it suits a source with nothing readable
// after them.
inline __m128i load8(const void* at) {
    return _mm_loadu_si64(at);
}
inline void store16(void* at, __m128i bytes) {
    _mm_storeu_si128(static_cast<__m128i*>(at), bytes);
}
inline void store8(void* at, __m128i bytes) {
    _mm_storeu_si64(at, bytes);
}
inline void storeHalves(void* low, void* high, __m128i bytes) {
    store8(low, bytes);
    // store8 writes only the lower half, so the upper eight bytes are first moved down into it.
    store8(high, _mm_unpackhi_epi64(bytes, bytes));
}

// Eight signed 16-bit numbers that wrap.
struct Words {
    __m128i lanes;

    static Words all(i32 value) { return {_mm_set1_epi16(i16(value))}; }
    static Words zero() { return {_mm_setzero_si128()}; }
    // Interleaving with zeros widens without sign: byte 200 becomes 200, not -56.
    static Words ofLowBytes(__m128i bytes) { return {_mm_unpacklo_epi8(bytes, _mm_setzero_si128())}; }
    static Words ofHighBytes(__m128i bytes) { return {_mm_unpackhi_epi8(bytes, _mm_setzero_si128())}; }

    // at is on a multiple of 16 bytes.
    static Words load(const i16* at) { return {_mm_load_si128(reinterpret_cast<const __m128i*>(at))}; }
    void store(i16* at) const { _mm_store_si128(reinterpret_cast<__m128i*>(at), lanes); }

    friend Words operator+(Words a, Words b) { return {_mm_add_epi16(a.lanes, b.lanes)}; }
    friend Words operator-(Words a, Words b) { return {_mm_sub_epi16(a.lanes, b.lanes)}; }
    // Keeps the low 16 bits of each product, so the result is exact only while it fits a signed
    // 16-bit number.
    friend Words operator*(Words a, Words b) { return {_mm_mullo_epi16(a.lanes, b.lanes)}; }
    friend Words operator&(Words a, Words b) { return {_mm_and_si128(a.lanes, b.lanes)}; }
    // The shift copies the sign and so rounds down: -1 >> 1 stays -1, and -5 >> 1 is -3.
    friend Words operator>>(Words a, int bits) { return {_mm_srai_epi16(a.lanes, bits)}; }
    friend Words operator<<(Words a, int bits) { return {_mm_slli_epi16(a.lanes, bits)}; }
};

// Sixteen pixels, each clamped to 0 to 255.
inline __m128i clampToBytes(Words low, Words high) {
    return _mm_packus_epi16(low.lanes, high.lanes);
}

// Two rows of eight pixels, clamped likewise.
inline void storeTwoRows(u8* at, size_t pitch, Words upper, Words lower) {
    storeHalves(at, at + pitch, clampToBytes(upper, lower));
}

// Turns the low halves of eight rows into four columns.
[[gnu::always_inline]] inline void transposeLowHalves(const Words* rows, Words* columns) {
    // Neighbouring lanes are joined first in pairs, then in fours, then in eights. Lanes 4 to 7 of
    // the rows are never used. Every row is read before the first column is written, so columns
    // may overlap rows.
    const __m128i r01 = _mm_unpacklo_epi16(rows[0].lanes, rows[1].lanes);
    const __m128i r23 = _mm_unpacklo_epi16(rows[2].lanes, rows[3].lanes);
    const __m128i r45 = _mm_unpacklo_epi16(rows[4].lanes, rows[5].lanes);
    const __m128i r67 = _mm_unpacklo_epi16(rows[6].lanes, rows[7].lanes);
    const __m128i upper01 = _mm_unpacklo_epi32(r01, r23), upper23 = _mm_unpackhi_epi32(r01, r23);
    const __m128i lower01 = _mm_unpacklo_epi32(r45, r67), lower23 = _mm_unpackhi_epi32(r45, r67);
    columns[0] = {_mm_unpacklo_epi64(upper01, lower01)};
    columns[1] = {_mm_unpackhi_epi64(upper01, lower01)};
    columns[2] = {_mm_unpacklo_epi64(upper23, lower23)};
    columns[3] = {_mm_unpackhi_epi64(upper23, lower23)};
}

// Each of the three passes interleaves register i with register i + 4. That rotates the six-bit
// position 8 * row + lane left by one bit, so three passes swap row and lane. Lane 6 of row 1 is
// at 14 and moves to 28, 56 and then 49, which is lane 1 of column 6. All three passes must pair
// the registers in the same way.
[[gnu::always_inline]] inline void transpose(const Words* rows, Words* columns) {
    __m128i pairs[8], quads[8];
#pragma GCC unroll 4
    for (u32 i = 0; i < 4; ++i) {
        pairs[2 * i] = _mm_unpacklo_epi16(rows[i].lanes, rows[i + 4].lanes);
        pairs[2 * i + 1] = _mm_unpackhi_epi16(rows[i].lanes, rows[i + 4].lanes);
    }
#pragma GCC unroll 4
    for (u32 i = 0; i < 4; ++i) {
        quads[2 * i] = _mm_unpacklo_epi16(pairs[i], pairs[i + 4]);
        quads[2 * i + 1] = _mm_unpackhi_epi16(pairs[i], pairs[i + 4]);
    }
#pragma GCC unroll 4
    for (u32 i = 0; i < 4; ++i) {
        columns[2 * i] = {_mm_unpacklo_epi16(quads[i], quads[i + 4])};
        columns[2 * i + 1] = {_mm_unpackhi_epi16(quads[i], quads[i + 4])};
    }
}

}  // namespace zor::vesk
