/*
 * Turns planes of Y, Cr, Cb and optional alpha into four-byte pixels. The flags are first resolved
 * into a job of addresses, steps and planes; the converter is chosen after that, because it
 * depends on whether the job still has an alpha plane. The picture is then walked two rows at a
 * time, as two rows share one row of chroma. Whole units go straight from planes to surface, while
 * the remainder of a row, doubled widths and missing chroma go through strip buffers.
 */
#include "vesk/blit/blit.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "os/features.h"
#include "vesk/blit/arithmetic.h"

namespace zor::vesk {
namespace {

using namespace simd;

constexpr u32 UnitPixels = 16;
// A multiple of UnitPixels, so only the last strip of a row can need padding.
constexpr u32 StripPixels = 128;

// Stands in for a missing plane, one strip at a time.
constexpr auto GreyChroma = [] {
    // Chroma has half the horizontal resolution, so 64 samples serve a strip of 128 pixels.
    std::array<u8, StripPixels / 2> samples;
    samples.fill(128);
    return samples;
}();

// Two rows that share their chroma. A last row without a partner is named twice.
struct RowPair {
    u8* dest[2];
    const u8* luma[2];
    const u8* alpha[2];  // null: the fourth byte is 0
    const u8* cr;
    const u8* cb;
};

using RowConverter = void (*)(const RowPair& rows, u32 units);

// Each step reads sixteen luma samples per row and eight of each chroma, and writes 64 bytes per
// row. With zero units it touches nothing. Without WithAlpha the alpha pointers aren't read and
// may be null.
template <class Arithmetic, bool RedFirst, bool WithAlpha>
[[gnu::flatten]] void convertUnits(const RowPair& pair, u32 units) {
    const RowPair rows = pair;  // a copy, which the stores cannot alias
    const __m128i zero = _mm_setzero_si128();
    for (size_t x = 0; x < units * UnitPixels; x += UnitPixels) {
        // Interleaving with zero below puts each sample in the high byte, which is the sample
        // times 256 that chroma() expects: 200 becomes 51200.
        const ChromaTerms terms = Arithmetic::chroma(_mm_unpacklo_epi8(zero, load8(rows.cr + x / 2)),
                                                     _mm_unpacklo_epi8(zero, load8(rows.cb + x / 2)));
        const auto convertRow = [&](u32 row) {
            const LumaLanes luma = Arithmetic::luma(load16(rows.luma[row] + x));
            const auto channel = [&](__m128i term) {
                // Pairing a term with itself gives it to two neighbouring pixels: c0, c1 becomes
                // c0, c0, c1, c1. The pack then cuts each sum to 0..255.
                return _mm_packus_epi16(Arithmetic::channel(luma.low, _mm_unpacklo_epi16(term, term)),
                                        Arithmetic::channel(luma.high, _mm_unpackhi_epi16(term, term)));
            };
            const __m128i first = channel(RedFirst ? terms.red : terms.blue);
            const __m128i second = channel(terms.green);
            const __m128i third = channel(RedFirst ? terms.blue : terms.red);
            const __m128i fourth = WithAlpha ? load16(rows.alpha[row] + x) : zero;
            const auto storeEight = [](u8* dest, __m128i front, __m128i back) {
                store16(dest, _mm_unpacklo_epi16(front, back));
                store16(dest + 16, _mm_unpackhi_epi16(front, back));
            };
            u8* dest = rows.dest[row] + x * 4;
            // Bytes are paired first and the pairs joined next, so blue-green and red-alpha pairs
            // become blue, green, red, alpha in memory.
            storeEight(dest, _mm_unpacklo_epi8(first, second), _mm_unpacklo_epi8(third, fourth));
            storeEight(dest + 32, _mm_unpackhi_epi8(first, second), _mm_unpackhi_epi8(third, fourth));
        };
        convertRow(0);
        convertRow(1);
    }
}

template <class Arithmetic>
RowConverter converterFor(bool redFirst, bool withAlpha) {
    if (withAlpha)
        return redFirst ? convertUnits<Arithmetic, true, true> : convertUnits<Arithmetic, false, true>;
    return redFirst ? convertUnits<Arithmetic, true, false> : convertUnits<Arithmetic, false, false>;
}

// Null when nothing can be copied.
RowConverter BlitSelect(u32 copyFlags, bool withAlpha) {
    const u32 surface = copyFlags & CopySurfaceMask;
    if (surface < CopySurfaceBgrx || surface > CopySurfaceRgba) return nullptr;
    const bool redFirst = surface == CopySurfaceRgbx || surface == CopySurfaceRgba;
    const u32 features = os::featuresInForce();
    if (copyFlags & CopyFullRange) {
        // Full range has no other arithmetic to fall back on, whereas studio range below has one
        // for either case.
        return features & VeskFeatureSse2 ? converterFor<FullRangeArithmetic>(redFirst, withAlpha) : nullptr;
    }
    return features & VeskFeatureMmx ? converterFor<MmxArithmetic>(redFirst, withAlpha)
                                     : converterFor<PlainRoundingSse2>(redFirst, withAlpha);
}

// One copy, with the flags resolved: row y of the planes goes to dest + y * destStep.
struct CopyJob {
    u8* dest;
    ptrdiff_t destStep;
    VeskPlane luma, alpha, cr, cb;  // without pixels: no alpha, or grey
    u32 height;
    bool doubleWidth;
    bool doubleHeight;

    RowPair rowsAt(u32 y) const {
        const auto row = [](const VeskPlane& plane, u32 index) -> const u8* {
            return plane.pixels ? plane.pixels + size_t{index} * plane.pitch : nullptr;
        };
        // With a height of 5, y = 4 gives min(5, 4) = 4, so the last row is its own partner and is
        // written twice.
        const u32 next = std::min(y + 1, height - 1);
        return {{dest + ptrdiff_t(y) * destStep, dest + ptrdiff_t(next) * destStep},
                {row(luma, y), row(luma, next)},
                {row(alpha, y), row(alpha, next)},
                row(cr, y / 2),
                row(cb, y / 2)};
    }
};

CopyJob BlitPrepare(u8* dest, i32 pitch, u32 destRows, const VeskPlaneBuffer& planes, u32 height,
                    u32 copyFlags) {
    const u32 mode = copyFlags & CopyScaleMask;
    const u32 surface = copyFlags & CopySurfaceMask;
    CopyJob job{dest, pitch, planes.luma, planes.alpha, planes.chroma1, planes.chroma2, height, false, false};
    // With a pitch of -512 and 100 rows this adds 99 * 512 = 50688 bytes, which leads to the last
    // row in memory; later rows then step downwards.
    if (pitch < 0) job.dest -= ptrdiff_t(destRows - 1) * pitch;
    // Must precede the next line: for a surface without alpha, that line then drops the former
    // luma and keeps the alpha to be shown.
    if (copyFlags & CopyAlphaView && job.alpha.pixels) std::swap(job.luma, job.alpha);
    if (surface != CopySurfaceBgra && surface != CopySurfaceRgba) job.alpha = {};
    if (copyFlags & CopySwapChroma) std::swap(job.cr, job.cb);
    if (copyFlags & CopyGrey) job.cr = job.cb = {};

    job.doubleWidth = mode == CopyDoubleWidth || mode == CopyDoubleBoth || mode == CopyDoubleWidthSpreadRows;
    job.doubleHeight = mode == CopyDoubleHeight || mode == CopyDoubleBoth;
    if (job.doubleHeight || mode == CopySpreadRows || mode == CopyDoubleWidthSpreadRows ||
        mode == CopyEvenRows) {
        // Picture rows land on every second surface row. The doubling modes fill the rows between
        // in BlitConvert.
        job.destStep *= 2;
    }
    if (mode == CopyEvenRows) {
        // An odd last row is dropped: 5 rows become 2, and a single row becomes none. The doubled
        // pitch makes row 1 of each plane its former row 2.
        job.height /= 2;
        for (VeskPlane* plane : {&job.luma, &job.alpha, &job.cr, &job.cb}) plane->pitch *= 2;
    }
    return job;
}

void RowDouble(u8* dest, const u8* source, u32 count) {
    // The shuffle repeats one pixel in all four lanes, and the store writes two of them.
    for (u32 x = 0; x < count; x++) store8(dest + x * 8, _mm_shuffle_epi32(load4(source + x * 4), 0));
}

// Up to StripPixels from column x on, by way of buffers that hold whole units, so that neither the planes nor
// the surface are touched beyond the picture.
void convertStrip(RowConverter convert, const RowPair& rows, u32 x, u32 count, bool doubleWidth) {
    struct {
        u8 pixels[2][StripPixels * 4];
        u8 luma[2][StripPixels], alpha[2][StripPixels], cr[StripPixels / 2], cb[StripPixels / 2];
    } strip;
    // Rounds up to whole units: 37 pixels take 3 units, or 48 pixels.
    const u32 units = (count + UnitPixels - 1) / UnitPixels;
    const auto padded = [&](u8* buffer, const u8* row, u32 shift) -> const u8* {
        // Only chroma is padded with a shift of 1, so a missing chroma plane becomes grey and a
        // missing alpha plane stays null.
        if (!row) return shift ? GreyChroma.data() : nullptr;
        if (count == units * UnitPixels) return row + (x >> shift);
        std::memset(buffer, 0, units * UnitPixels >> shift);
        // An odd count rounds up for chroma: 37 pixels need (37 + 1) >> 1 = 19 samples. The rest
        // of the buffer stays zero.
        std::memcpy(buffer, row + (x >> shift), (count + shift) >> shift);
        return buffer;
    };
    convert({{strip.pixels[0], strip.pixels[1]},
             {padded(strip.luma[0], rows.luma[0], 0), padded(strip.luma[1], rows.luma[1], 0)},
             {padded(strip.alpha[0], rows.alpha[0], 0), padded(strip.alpha[1], rows.alpha[1], 0)},
             padded(strip.cr, rows.cr, 1),
             padded(strip.cb, rows.cb, 1)},
            units);
    for (u32 row = 0; row < 2; row++) {
        if (doubleWidth) {
            RowDouble(rows.dest[row] + x * 8, strip.pixels[row], count);
        } else {
            std::memcpy(rows.dest[row] + x * 4, strip.pixels[row], count * 4);
        }
    }
}

}  // namespace

void BlitConvert(u8* dest, i32 pitch, u32 destRows, const VeskPlaneBuffer& planes, u32 width, u32 height,
                 u32 copyFlags) {
    if (width == 0 || height == 0) return;
    const CopyJob job = BlitPrepare(dest, pitch, destRows, planes, height, copyFlags);
    const RowConverter convert = BlitSelect(copyFlags, job.alpha.pixels != nullptr);
    if (!convert) return;

    // The converter can't write doubled pixels, and GreyChroma covers one strip only, so both
    // cases take no direct units. Otherwise a width of 200 gives 12 units, or 192 pixels, and
    // leaves 8 for a strip.
    const u32 directUnits = job.doubleWidth || !job.cr.pixels ? 0 : width / UnitPixels;
    for (u32 y = 0; y < job.height; y += 2) {
        const RowPair rows = job.rowsAt(y);
        convert(rows, directUnits);
        for (u32 x = directUnits * UnitPixels; x < width; x += StripPixels) {
            convertStrip(convert, rows, x, std::min(StripPixels, width - x), job.doubleWidth);
        }
        if (!job.doubleHeight) continue;
        // Uses the surface's own pitch, not the doubled step, to reach the row between; a negative
        // pitch works the same way.
        for (u8* row : rows.dest) std::memcpy(row + pitch, row, size_t{width} * (job.doubleWidth ? 8 : 4));
    }
}

}  // namespace zor::vesk
