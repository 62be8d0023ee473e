/*
 * Reduces pixels to six bits a channel and works on the resulting 18-bit keys, both to count
 * colours and to turn a frame into palette indices. One shared walk produces the keys a stretch of
 * a row at a time and hands them to either a histogram or a cached nearest-entry search. The cache
 * is indexed by key and belongs to the caller, so a search runs just once for a key until the
 * cache is zeroed. Palette copying and the remap between two palettes work on full 8-bit channels
 * instead.
 */
#include "pixels/palette.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "pixels/rows.h"
#include "pixels/simd.h"

namespace zor {
namespace {

using namespace simd;

// Marks a cache entry as filled. The low byte holds the palette index, and without the mark a
// cached index 0 would look like an entry not yet searched.
constexpr u16 CacheEntryValid = 0x100;

// Calls use(x, y, keys, count) for the keys of all pixels, a stretch of a row at a time.
template <class Use>
void forEachKeyStretch(const FrameView& frame, Use use) {
    constexpr u32 StretchPixels = 512;
    // Doubles as the scratch buffer for the pixels. That works because each group is loaded before
    // its keys are stored over the same bytes.
    ColorKey18 keys[StretchPixels];
    for (u32 y = 0; y < frame.height; y++) {
        for (u32 x = 0; x < frame.width; x += StretchPixels) {
            const u32 count = std::min(StretchPixels, frame.width - x);
            const u8* pixels = peekPixels(reinterpret_cast<u8*>(keys), frame, x, y, count);
            u32 i = 0;
            for (; i + 4 <= count; i += 4) {
                const __m128i four = load16(pixels + i * 4);
                const __m128i blueRed = _mm_and_si128(_mm_srli_epi32(four, 2), _mm_set1_epi32(0x003F003F));
                const __m128i green = _mm_and_si128(_mm_srli_epi32(four, 4), _mm_set1_epi32(63 << 6));
                // The multiply-add takes blue times 1 plus red times 4096, which puts red at bit
                // 12. Green was already shifted to bit 6.
                store16(keys + i, _mm_or_si128(_mm_madd_epi16(blueRed, _mm_set1_epi32(0x10000001)), green));
            }
            for (; i < count; i++) keys[i] = colorKey({pixels[i * 4 + 2], pixels[i * 4 + 1], pixels[i * 4]});
            use(x, y, keys, count);
        }
    }
}

// A range of a palette, cut to six bits a channel and laid out for a search of eight entries at a time.
class NearestEntry {
public:
    NearestEntry(const RgbPalette& palette, u32 first, u32 count) : first_(first), count_(count) {
        // The last group is filled up with the first entry, which wins every tie against its copies.
        for (u32 i = 0; i < count || i % 8; i++) {
            const RgbColor color = palette.colors[first + (i < count ? i : 0)];
            red_[i] = color.r >> 2;
            green_[i] = color.g >> 2;
            blue_[i] = color.b >> 2;
        }
    }

    // The first of the nearest entries.
    [[gnu::noinline]] u8 find(ColorKey18 key) const {
        const auto square = [](const i16* entries, u32 value) {
            const __m128i difference = _mm_sub_epi16(load16(entries), _mm_set1_epi16(i16(value)));
            return _mm_mullo_epi16(difference, difference);
        };
        // Three squared differences of at most 63 add up to at most 11907, so scores fit signed 16
        // bits and the first group beats this start value.
        __m128i best = _mm_set1_epi16(INT16_MAX);
        __m128i bestGroup = _mm_setzero_si128();
        __m128i group = _mm_setzero_si128();
        for (u32 i = 0; i < count_; i += 8) {
            const __m128i score =
                _mm_add_epi16(_mm_add_epi16(square(red_ + i, key >> 12), square(green_ + i, key >> 6 & 63)),
                              square(blue_ + i, key & 63));
            // Group numbers only grow, so the maximum replaces an older group exactly where the
            // new score is lower. The strict comparison leaves a tie with the earlier group.
            bestGroup = _mm_max_epi16(bestGroup, _mm_and_si128(group, _mm_cmplt_epi16(score, best)));
            best = _mm_min_epi16(best, score);
            group = _mm_add_epi16(group, _mm_set1_epi16(8));
        }
        u16 scores[8], groups[8];
        store16(scores, best);
        store16(groups, bestGroup);
        u32 winner = UINT32_MAX;
        // With the score above the index, the minimum picks the lowest score first and the lowest
        // index among equals.
        for (u32 lane = 0; lane < 8; lane++)
            winner = std::min(winner, scores[lane] << 8 | (groups[lane] + lane));
        return u8(first_ + (winner & 255));
    }

private:
    u32 first_;
    u32 count_;
    i16 red_[256], green_[256], blue_[256];
};

}  // namespace

bool GFileCopyPalette(u32 count, RgbPalette& palette, const u8* colorTable) {
    bool changed = false;
    for (u32 i = 0; i < count; i++, colorTable += 4) {
        const RgbColor color{colorTable[2], colorTable[1], colorTable[0]};
        changed |= squaredDistance(color, palette.colors[i]) != 0;
        palette.colors[i] = color;
    }
    return changed;
}

void writeColorTable(u32 count, const RgbPalette& palette, u8* colorTable) {
    for (u32 i = 0; i < count; i++) storeLe(colorTable + i * 4, pixelOf(palette.colors[i]));
}

void GFileBuildRemap(u8* remapTable, const RgbPalette& palette, const RgbPalette& srcPalette, u32 first,
                     u32 count) {
    const u32 end = first + count;
    for (u32 i = 0; i < 256; i++) {
        remapTable[i] = 0;
        u32 best = UINT32_MAX;
        // Starting at i decides between two entries as far above as below it.
        u32 j = i >= first && i < end ? i : first;
        for (u32 left = count; left && best; left--, j = j + 1 == end ? first : j + 1) {
            // The index gap is at most 255, so it decides only between equal distances: distance 3
            // and a gap of 2 give 770, while distance 4 gives at least 1024. A score of 0 ends the
            // search.
            const u32 score =
                squaredDistance(srcPalette.colors[i], palette.colors[j]) * 256 + std::abs(i32(i - j));
            if (score >= best) continue;
            best = score;
            remapTable[i] = u8(j);
        }
    }
}

void convertToIndices(u8* dest, i32 destPitch, const FrameView& frame, u16* colorCache,
                      const RgbPalette& palette, u32 first, u32 count) {
    const NearestEntry nearest(palette, first, count);
    forEachKeyStretch(frame, [&, colorCache](u32 x, u32 y, const ColorKey18* keys, u32 keyCount) {
        u8* indices = dest + ptrdiff_t(y) * destPitch + x;
        for (u32 i = 0; i < keyCount; i++) {
            u16& entry = colorCache[keys[i]];
            // The stored index already includes first, so a filled cache holds for one range as
            // well as one palette.
            if (entry < CacheEntryValid) [[unlikely]]
                entry = CacheEntryValid + nearest.find(keys[i]);
            indices[i] = u8(entry);
        }
    });
}

void countColors(u32* histogram, const FrameView& frame) {
    forEachKeyStretch(frame, [histogram](u32, u32, const ColorKey18* keys, u32 count) {
        for (u32 i = 0; i < count; i++) histogram[keys[i]]++;
    });
}

void countIndices(u32* usage, const FrameView& frame) {
    for (u32 y = 0; y < frame.height; y++) {
        for (const u8 index : ByteSpan(frame.at(0, y), frame.width)) usage[index]++;
    }
}

}  // namespace zor
