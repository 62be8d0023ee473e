// The half-pixel sample between c and d, in a line of samples a to f, is
//
//     (((a + f) >> 1) + ((19 * (c + d)) >> 1) - 2 * (b + e) + 8) >> 4
//
// Its two halvings round down separately. The kernels get the same from the doubled sum by clearing the low
// bit of a + f; the other halving's lost bit cannot reach the result.
#include <tmmintrin.h>

#include <atomic>

#include "os/features.h"
#include "vesk/video2/expand.h"
#include "vesk/video2/lanes.h"
#include "vesk/video2/motion.h"

namespace zor::vesk {
namespace {

// The position lies between samples c and d, and source points at c. That leaves a and b before
// it, and d, e and f after it.
constexpr u32 TapsBefore = 2;
constexpr u32 TapsAfter = 3;

// Sixteen half-pixel samples, not yet clamped.
struct Row {
    Words low, high;
};

Words halfPixel(Words a, Words b, Words c, Words d, Words e, Words f) {
    // The weights sum to 32, hence the shift by 5: six samples of 100 give 200 + 3800 - 800 + 16 =
    // 3216, and 3216 >> 5 is 100. Bytes give results from -64 to 319. Feeding those in again keeps
    // every sum within 16 bits, which filterBothWays needs.
    return (((a + f) & Words::all(~1)) + (c + d) * Words::all(19) - ((b + e) << 2) + Words::all(16)) >> 5;
}

// The samples between each of 16 pixels and the one step bytes after it.
Row halfPixelsSse2(const u8* at, size_t step) {
    // A step of 1 filters along the row and a step of one pitch along the column. Either way, 16
    // bytes are read at each of six places, from two steps before at to three after.
    const __m128i a = load16(at - 2 * step), b = load16(at - step), c = load16(at);
    const __m128i d = load16(at + step), e = load16(at + 2 * step), f = load16(at + 3 * step);
    const auto eight = [&](auto widen) {
        return halfPixel(widen(a), widen(b), widen(c), widen(d), widen(e), widen(f));
    };
    return {eight(Words::ofLowBytes), eight(Words::ofHighBytes)};
}

// From interleaved pairs of pixels.
[[gnu::target("ssse3")]] Words halfPixelSsse3(__m128i af, __m128i cb, __m128i de) {
    // The bytes alternate 19, -4. In each pair the near sample must therefore come first: c before
    // b, and d before e.
    const __m128i nearAndFar = _mm_unpacklo_epi8(_mm_set1_epi8(19), _mm_set1_epi8(-4));
    const Words sum = (Words{_mm_maddubs_epi16(af, _mm_set1_epi8(1))} & Words::all(~1)) +
                      Words{_mm_maddubs_epi16(cb, nearAndFar)} + Words{_mm_maddubs_epi16(de, nearAndFar)};
    // The instruction computes (1024 * sum + 16384) >> 15, which is exactly this rounding, so both
    // instruction sets give the same samples.
    return {_mm_mulhrs_epi16(sum.lanes, _mm_set1_epi16(1 << 10))};  // (sum + 16) >> 5
}

[[gnu::target("ssse3")]] Row halfPixelsSsse3(const u8* at, size_t step) {
    const __m128i a = load16(at - 2 * step), b = load16(at - step), c = load16(at);
    const __m128i d = load16(at + step), e = load16(at + 2 * step), f = load16(at + 3 * step);
    // a and f have equal weights, so their order within a pair is free; that of the other two
    // pairs is not.
    return {halfPixelSsse3(_mm_unpacklo_epi8(a, f), _mm_unpacklo_epi8(c, b), _mm_unpacklo_epi8(d, e)),
            halfPixelSsse3(_mm_unpackhi_epi8(a, f), _mm_unpackhi_epi8(c, b), _mm_unpackhi_epi8(d, e))};
}

using HalfPixels = Row(const u8* at, size_t step);

template <HalfPixels halfPixels>
[[gnu::always_inline]] inline void filterOneWay(const u8* source, u8* destination, size_t sourcePitch,
                                                size_t destinationPitch, size_t step) {
#pragma GCC unroll 2
    for (u32 y = 0; y < QuadrantSize; ++y, source += sourcePitch, destination += destinationPitch) {
        const Row row = halfPixels(source, step);
        store16(destination, clampToBytes(row.low, row.high));
    }
}

template <HalfPixels halfPixels>
[[gnu::always_inline]] inline void filterBothWays(const u8* source, u8* destination, size_t sourcePitch,
                                                  size_t destinationPitch) {
    // Sixteen output rows need 21 filtered ones: two above the block and three below.
    Row rows[TapsBefore + QuadrantSize + TapsAfter];
    source -= TapsBefore * sourcePitch;
    for (Row& row : rows) {
        // The rows are filtered horizontally first and kept unclamped. Clamping them here, or
        // swapping the two directions, would change the result.
        row = halfPixels(source, 1);
        source += sourcePitch;
    }
    // Row r is the output's sample a, so the window covers r[0] to r[5]. The last one starts at
    // rows[15] and ends at rows[20], the final element.
    for (const Row* r = rows; r < rows + QuadrantSize; ++r, destination += destinationPitch) {
        // Uses the 16-bit form for both instruction sets, because the byte form cannot take
        // samples below 0 or above 255.
        store16(destination,
                clampToBytes(halfPixel(r[0].low, r[1].low, r[2].low, r[3].low, r[4].low, r[5].low),
                             halfPixel(r[0].high, r[1].high, r[2].high, r[3].high, r[4].high, r[5].high)));
    }
}

void Vesk2McLumaCopy(const u8* source, u8* destination, size_t sourcePitch, size_t destinationPitch) {
#pragma GCC unroll 16
    for (u32 y = 0; y < QuadrantSize; ++y, source += sourcePitch, destination += destinationPitch) {
        store16(destination, load16(source));
    }
}

[[gnu::flatten]] void Vesk2McLumaVSse2(const u8* from, u8* to, size_t fromPitch, size_t toPitch) {
    // The pitch serves twice, as the way to the next row and as the distance between the samples
    // of one filter.
    filterOneWay<halfPixelsSse2>(from, to, fromPitch, toPitch, fromPitch);
}

[[gnu::flatten]] void Vesk2McLumaHSse2(const u8* from, u8* to, size_t fromPitch, size_t toPitch) {
    filterOneWay<halfPixelsSse2>(from, to, fromPitch, toPitch, 1);
}

[[gnu::flatten]] void Vesk2McLumaHVSse2(const u8* from, u8* to, size_t fromPitch, size_t toPitch) {
    filterBothWays<halfPixelsSse2>(from, to, fromPitch, toPitch);
}

// The attribute permits SSSE3 in this function alone, so it may run only where the processor has
// it. Vesk2InstallLumaKernels makes that choice.
[[gnu::target("ssse3"), gnu::flatten]] void Vesk2McLumaVSsse3(const u8* from, u8* to, size_t fromPitch,
                                                              size_t toPitch) {
    filterOneWay<halfPixelsSsse3>(from, to, fromPitch, toPitch, fromPitch);
}

[[gnu::target("ssse3"), gnu::flatten]] void Vesk2McLumaHSsse3(const u8* from, u8* to, size_t fromPitch,
                                                              size_t toPitch) {
    filterOneWay<halfPixelsSsse3>(from, to, fromPitch, toPitch, 1);
}

[[gnu::target("ssse3"), gnu::flatten]] void Vesk2McLumaHVSsse3(const u8* from, u8* to, size_t fromPitch,
                                                               size_t toPitch) {
    filterBothWays<halfPixelsSsse3>(from, to, fromPitch, toPitch);
}

// Initialised at compile time, so a caller that comes before any installation gets the SSE2 set.
// Being atomic, it can be replaced while other threads read it.
constinit std::atomic<const LumaMcKernels*> installedKernels = &Vesk2LumaMcKernelsSse2;

}  // namespace

// The order follows the index 2 * (x & 1) + (y & 1): entry 1 is half a pixel down only, and entry
// 2 half a pixel across only.
constexpr LumaMcKernels Vesk2LumaMcKernelsSse2 = {Vesk2McLumaCopy, Vesk2McLumaVSse2, Vesk2McLumaHSse2,
                                                  Vesk2McLumaHVSse2};
constexpr LumaMcKernels Vesk2LumaMcKernelsSsse3 = {Vesk2McLumaCopy, Vesk2McLumaVSsse3, Vesk2McLumaHSsse3,
                                                   Vesk2McLumaHVSsse3};

void Vesk2InstallLumaKernels() {
    installedKernels =
        os::featuresInForce() & VeskFeatureSsse3 ? &Vesk2LumaMcKernelsSsse3 : &Vesk2LumaMcKernelsSse2;
}

// Both sets live as long as the program, so a reference obtained here stays valid after a later
// installation, though it keeps naming the older choice.
const LumaMcKernels& Vesk2LumaMcKernels() {
    return *installedKernels;
}

void predictLuma(const LumaMcKernels& kernels, VeskPlane reference, const ReferencePositions& positions,
                 const MacroblockPixels& to) {
#pragma GCC unroll 4
    for (u32 quadrant = 0; quadrant < 4; ++quadrant) {
        const u32 x = positions.x[quadrant], y = positions.y[quadrant];
        // A quadrant is two blocks wide and high, hence the doubled block coordinates.
        const VeskPlane block = to.block<LumaSide>(quadrant % 2 * 2, quadrant / 2 * 2);
        // Position x = 37, y = 10 takes kernel 1 * 2 + 0 = 2, the horizontal one, and starts at
        // column 18 of row 5.
        kernels[x % 2 * 2 + y % 2](reference.pixels + y / 2 * reference.pitch + x / 2, block.pixels,
                                   reference.pitch, block.pitch);
    }
}

}  // namespace zor::vesk
