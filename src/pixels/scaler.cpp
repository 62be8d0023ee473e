// The destination is cut into bands of rows, which are the runner's pieces, and a band into strips of
// columns. A strip is made from top to bottom: each source row is filtered along its length into a ring of
// the last few rows, and each destination row is a weighted sum of rows of the ring. So the work stays in the
// processor's cache, and each thread in its own pages of the two frames.
//
// The sums are in double precision and in the order of the taps. That order is part of the result.
#include "pixels/scaler.h"

#include <algorithm>

#include "core/popmal.h"
#include "pixels/contributions.h"
#include "pixels/filters.h"
#include "pixels/rows.h"
#include "pixels/runner.h"
#include "pixels/simd.h"

namespace zor {
namespace {

constexpr u32 MostBands = 16;
constexpr u32 ShortestBand = 16;       // the source rows between two bands are filtered by both
constexpr u32 RingBudget = 32 * 1024;  // bytes; a strip is as wide as this allows

// A strong reduction has many taps, and so a ring of many rows. A strip then stays this wide, as far as the
// larger budget allows, or the work of each source row would be spent on a handful of columns.
constexpr u32 NarrowestStrip = 32;
constexpr u32 LargestRing = 1 << 20;  // bytes

// Bytes between the work spaces of two bands. A processor fetches far ahead of a loop, and so takes lines
// away from the thread next door: with a gap of one page, eight threads were half as fast.
constexpr u32 BandGap = 64 * 1024;

// A strip goes down the frame in steps that the processor does not foresee, and on a runner's thread the rows
// are usually in another core's cache.
constexpr i32 PrefetchRows = 3;

[[gnu::always_inline]] inline void prefetch(const void* start, u32 bytes) {
    const u8* first = static_cast<const u8*>(start);
    for (u32 offset = 0; offset < bytes; offset += 64) __builtin_prefetch(first + offset);
    __builtin_prefetch(first + bytes);
}

// The four channels of a pixel.
struct Sample {
    __m128d front, back;

    static Sample of(__m128i channels) {
        return {_mm_cvtepi32_pd(channels), _mm_cvtepi32_pd(_mm_shuffle_epi32(channels, 0xEE))};
    }

    Sample operator*(const TapWeight& weight) const {
        const __m128d factor = _mm_load_pd(weight.value);
        return {_mm_mul_pd(front, factor), _mm_mul_pd(back, factor)};
    }

    void operator+=(const Sample& other) {
        front = _mm_add_pd(front, other.front);
        back = _mm_add_pd(back, other.back);
    }

    // As 32-bit lanes, yet to be cut to 0..255. Halves round down, except that 254.5 gives 255.
    __m128i rounded() const {
        const __m128d half = _mm_set1_pd(0.4999989867210388), top = _mm_set1_pd(254.5);
        const __m128i nearest = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(front, half)),
                                                   _mm_cvttpd_epi32(_mm_add_pd(back, half)));
        const __m128 full = _mm_shuffle_ps(_mm_castpd_ps(_mm_cmpge_pd(front, top)),
                                           _mm_castpd_ps(_mm_cmpge_pd(back, top)), 0x88);
        return _mm_sub_epi32(nearest, _mm_castps_si128(full));
    }
};

// A band's rows and its own work space.
struct Band {
    u32 first, end;
    u8* pixels;           // the part of a source row that a strip draws on
    Sample* samples;      // the same, widened
    Sample* ring;         // rows.mostTaps() rows of ringPitch samples
    const Sample** taps;  // the rows of the ring that make the current destination row
};

}  // namespace

struct ScalePlan {
    Contributions columns, rows;
    u32 stripWidth;
    u32 ringPitch;  // even, for the sums go two pixels at a time
    u32 bandCount;
    Band bands[MostBands];
    Owned<u8[]> workSpace;
};

namespace {

void widen(Sample* samples, const u8* pixels, u32 count) {
    const __m128i zero = _mm_setzero_si128();
    u32 x = 0;
    for (; x + 2 <= count; x += 2) {
        const __m128i two = _mm_unpacklo_epi8(simd::load8(pixels + x * 4), zero);
        samples[x] = Sample::of(_mm_unpacklo_epi16(two, zero));
        samples[x + 1] = Sample::of(_mm_unpackhi_epi16(two, zero));
    }
    if (x == count) return;
    const __m128i last = simd::load4(pixels + x * 4);
    samples[x] = Sample::of(_mm_unpacklo_epi16(_mm_unpacklo_epi8(last, zero), zero));
}

// A band's columns from first on, for one frame.
class Strip {
public:
    Strip(const Scaler& scaler, const Band& band, const FrameView& source, bool premultiply, u32 first)
        : scaler_(scaler),
          plan_(*scaler.plan),
          band_(band),
          source_(source),
          premultiply_(premultiply),
          first_(first),
          width_(std::min(plan_.stripWidth, scaler.destWidth - first)),
          span_(plan_.columns.span(first, first + width_)) {}

    void scale(u32* dest) const {
        const Contributions& rows = plan_.rows;
        const i32 origin = rows.taps(band_.first).first;
        const auto slotOf = [&](i32 position) { return u32(position - origin) % rows.mostTaps(); };
        i32 next = origin;
        for (u32 y = band_.first; y < band_.end; y++) {
            const TapRange taps = rows.taps(y);
            for (next = std::max(next, taps.first); next < taps.end(); next++) {
                prefetchRow(rows.reflected(next + PrefetchRows));
                loadRow(rows.reflected(next));
                filterRow(band_.ring + slotOf(next) * plan_.ringPitch);
            }
            for (u32 tap = 0, slot = slotOf(taps.first); tap < taps.count; tap++) {
                band_.taps[tap] = band_.ring + slot * plan_.ringPitch;
                if (++slot == rows.mostTaps()) slot = 0;
            }
            prefetch(dest + std::min(y + PrefetchRows, band_.end - 1) * scaler_.destWidth + first_,
                     width_ * 4);
            sumRows(dest + y * scaler_.destWidth + first_, rows.weights(y), taps.count);
        }
    }

private:
    // Source pixels from (x, y) on become the samples from a position of the span on.
    void loadPixels(i32 position, u32 x, u32 y, u32 count) const {
        const u8* pixels = peekPixels(band_.pixels, source_, x, y, count);
        if (premultiply_) premultiplyPixels(band_.pixels, pixels, count);
        widen(band_.samples + (position - span_.first), premultiply_ ? band_.pixels : pixels, count);
    }

    [[gnu::always_inline]] void prefetchRow(u32 y) const {
        const u32 from = std::clamp(span_.first, 0, i32(source_.width) - 1);
        prefetch(source_.at(from, y), std::min(span_.count, source_.width - from) * (source_.depth / 8));
    }

    void loadRow(u32 y) const {
        const i32 from = std::max(span_.first, 0);
        const i32 to = std::min(span_.end(), i32(source_.width));
        if (from < to) loadPixels(from, from, y, to - from);
        const auto mirror = [&](i32 x) { loadPixels(x, plan_.columns.reflected(x), y, 1); };
        for (i32 x = span_.first; x < from; x++) mirror(x);
        for (i32 x = std::max(to, from); x < span_.end(); x++) mirror(x);
    }

    void filterRow(Sample* result) const {
        const Contributions& columns = plan_.columns;
        for (u32 x = 0; x < width_; x++) {
            const TapRange taps = columns.taps(first_ + x);
            const TapWeight* weights = columns.weights(first_ + x);
            const Sample* samples = band_.samples + (taps.first - span_.first);
            Sample sum = samples[0] * weights[0];
            for (u32 tap = 1; tap < taps.count; tap++) sum += samples[tap] * weights[tap];
            result[x] = sum;
        }
    }

    void sumRows(u32* dest, const TapWeight* weights, u32 count) const {
        const Sample* const* rows = band_.taps;
        for (u32 x = 0, width = width_; x < width; x += 2) {
            Sample left = rows[0][x] * weights[0], right = rows[0][x + 1] * weights[0];
            for (u32 tap = 1; tap < count; tap++) {
                left += rows[tap][x] * weights[tap];
                right += rows[tap][x + 1] * weights[tap];
            }
            const __m128i words = _mm_packs_epi32(left.rounded(), right.rounded());
            const __m128i two = _mm_packus_epi16(words, words);
            if (x + 1 < width) {
                simd::store8(dest + x, two);
            } else {
                simd::store4(dest + x, two);
            }
        }
    }

    const Scaler& scaler_;
    const ScalePlan& plan_;
    const Band& band_;
    const FrameView& source_;
    bool premultiply_;
    u32 first_;
    u32 width_;
    TapRange span_;  // of source columns
};

bool layOutBands(ScalePlan& plan, u32 destWidth, u32 destHeight) {
    const u32 ringRows = plan.rows.mostTaps();
    const u64 rowBytes = u64{sizeof(Sample)} * ringRows;
    const u64 widest = std::max(RingBudget / rowBytes, std::min<u64>(NarrowestStrip, LargestRing / rowBytes));
    plan.stripWidth = u32(std::clamp<u64>(widest, 1, destWidth));
    plan.ringPitch = alignUp(plan.stripWidth, 2);
    u32 span = 0;
    for (u32 x = 0; x < destWidth; x += plan.stripWidth) {
        span = std::max(span, plan.columns.span(x, std::min(x + plan.stripWidth, destWidth)).count);
    }

    plan.bandCount = std::clamp(destHeight / ShortestBand, 1u, MostBands);
    PopmalPieces<MostBands * 4> pieces;
    for (u32 index = 0; index < plan.bandCount; index++) {
        Band& band = plan.bands[index];
        band.first = u32(u64{destHeight} * index / plan.bandCount);
        band.end = u32(u64{destHeight} * (index + 1) / plan.bandCount);
        popmalAdd(pieces, CheckedSize(span) * 4, &band.pixels);
        popmalAdd(pieces, CheckedSize(span) * sizeof(Sample), &band.samples);
        popmalAdd(pieces, CheckedSize(ringRows) * plan.ringPitch * sizeof(Sample), &band.ring);
        popmalAdd(pieces, CheckedSize(ringRows) * sizeof(void*) + BandGap, &band.taps);
    }
    plan.workSpace.reset(static_cast<u8*>(popmalAlloc(&pieces, 0, "zorscale", __LINE__)));
    return plan.workSpace != nullptr;
}

}  // namespace

Owned<Scaler> ScaleCreate(ScaleFilter filter, u32 destWidth, u32 destHeight, u32 sourceWidth,
                          u32 sourceHeight) {
    Owned<Scaler> scaler = allocateRecord<Scaler>("zorscale");
    Owned<ScalePlan> plan = allocateRecord<ScalePlan>("zorscale");
    if (!scaler || !plan || !plan->columns.build(filter, destWidth, sourceWidth) ||
        !plan->rows.build(filter, destHeight, sourceHeight) || !layOutBands(*plan, destWidth, destHeight)) {
        return nullptr;
    }
    scaler->destWidth = destWidth;
    scaler->destHeight = destHeight;
    scaler->sourceWidth = sourceWidth;
    scaler->sourceHeight = sourceHeight;
    scaler->plan = std::move(plan);
    return scaler;
}

Scaler::~Scaler() = default;

void ScaleImage(Scaler& scaler, u32* dest, const FrameView& source, bool premultiply) {
    const ScalePlan& plan = *scaler.plan;
    runPieces("Scaling", plan.bandCount, [&](u32 index) {
        const Band& band = plan.bands[index];
        for (u32 x = 0; x < scaler.destWidth; x += plan.stripWidth) {
            Strip(scaler, band, source, premultiply && source.depth == 32, x).scale(dest);
        }
    });
}

}  // namespace zor
