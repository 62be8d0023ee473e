#include "pixels/keep_slots.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace zor {
namespace {

// In hundredths of a level; below 2^16.
u64 distance(RgbColor from, RgbColor to) {
    return std::lround(std::sqrt(squaredDistance(from, to) * 10000.0));
}

// Takes, of the places below count that are not yet taken, the first with the lowest score(place).
template <class Score>
u32 takeBest(std::bitset<256>& taken, size_t count, Score score) {
    u32 best = 0;
    u64 bestScore = UINT64_MAX;
    for (u32 place = 0; place < count; place++) {
        if (taken[place]) continue;
        const u64 placeScore = score(place);
        if (placeScore >= bestScore) continue;
        bestScore = placeScore;
        best = place;
    }
    taken[best] = true;
    return best;
}

struct Matching {
    std::span<const RgbColor> slots;
    const u32* usage;
    std::span<const RgbColor> newColors;

    RgbPalette unchanged() const {
        RgbPalette arranged{};
        std::ranges::copy(slots, arranged.colors);
        return arranged;
    }

    // The most used slot chooses first, and takes the nearest new colour.
    RgbPalette quantMatchOldMajor() const {
        RgbPalette arranged = unchanged();
        std::bitset<256> filled, placed;
        for (size_t round = 0; round < newColors.size(); round++) {
            const u32 slot = takeBest(filled, slots.size(), [&](u32 i) { return ~usage[i]; });
            arranged.colors[slot] = newColors[takeBest(
                placed, newColors.size(), [&](u32 i) { return squaredDistance(slots[slot], newColors[i]); })];
        }
        return arranged;
    }

    // Each new colour in turn takes the slot where it costs least; of unused slots, the nearest.
    RgbPalette quantMatchNewMajor() const {
        RgbPalette arranged = unchanged();
        std::bitset<256> filled;
        for (const RgbColor color : newColors) {
            const u32 slot = takeBest(filled, slots.size(), [&](u32 i) {
                const u64 change = distance(slots[i], color);
                return usage[i] * change << 16 | change;
            });
            arranged.colors[slot] = color;
        }
        return arranged;
    }

    u64 quantMatchCost(const RgbPalette& arranged) const {
        u64 cost = 0;
        for (u32 i = 0; i < slots.size(); i++) cost += usage[i] * distance(slots[i], arranged.colors[i]);
        return cost;
    }
};

}  // namespace

void QuantKeepSlots(std::span<RgbColor> slots, const u32* usage, std::span<const RgbColor> newColors) {
    const Matching matching{slots, usage, newColors};
    const RgbPalette oldFirst = matching.quantMatchOldMajor(), newFirst = matching.quantMatchNewMajor();
    const bool oldWins = matching.quantMatchCost(oldFirst) < matching.quantMatchCost(newFirst);
    std::copy_n((oldWins ? oldFirst : newFirst).colors, slots.size(), slots.begin());
}

}  // namespace zor
