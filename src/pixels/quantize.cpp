/*
 * Builds a palette by repeatedly splitting a box of counted colours. The histogram becomes a list
 * of its non-zero colours, which starts as one box; the box whose split lowers the error most is
 * divided until the free slots are used up. The mean of each box is a new colour, and
 * QuantKeepSlots then decides which slot receives it.
 */
#include "pixels/quantize.h"

#include <algorithm>

#include "core/memory.h"
#include "core/message.h"
#include "pixels/box_split.h"
#include "pixels/keep_slots.h"

namespace zor {
namespace {

// A box together with its best split, which is worked out once.
struct Candidate {
    ColorBox box;
    BoxSplit split;

    static Candidate of(const ColorBox& box) { return {box, QuantBestSplit(box.colors)}; }

    // May be negative, because means are cut to six bits.
    i64 reduction() const { return i64(box.error - split.low.error - split.high.error); }
};

// Splits the first box into as many as there is room for, or as are of use; returns their number.
u32 splitBoxes(std::span<Candidate> boxes, MessageCallback callback) {
    const u32 wanted = u32(boxes.size());
    u32 made = 1;
    for (; made < wanted; made++) {
        const u32 step = made - 1;
        if (report(callback, step == 0 ? MessageFirstProgress : MessageProgress,
                   "Reducing the number of colors (%i%%)...", int(step * 100 / wanted + 1))) {
            break;
        }
        // Among equal reductions the first box is chosen.
        Candidate& best = *std::ranges::max_element(boxes.first(made), {}, &Candidate::reduction);
        if (best.reduction() == 0) break;
        // The high half must be stored first, because overwriting best also replaces the split
        // that both halves come from.
        boxes[made] = Candidate::of(best.split.high);
        best = Candidate::of(best.split.low);
    }
    return made;
}

}  // namespace

std::optional<u32> Quantize(u32* histogram, MessageCallback callback, RgbPalette& palette, u32 first,
                            u32 count, u32 low, u32 high, const u32* usage) {
    // No slot is left between the fixed colours. Testing low first keeps count - low from wrapping
    // below zero.
    if (low >= count || high >= count - low) return 0;
    const std::span<RgbColor> range(palette.colors + first, count);
    // Clearing these counters keeps pixels that a fixed colour already serves, to six bits a
    // channel, from drawing new colours towards it.
    for (const RgbColor color : range.first(low)) histogram[colorKey(color)] = 0;
    for (const RgbColor color : range.last(high)) histogram[colorKey(color)] = 0;
    const std::span<RgbColor> slots = range.subspan(low, count - low - high);

    const u32 colorCount = ColorKeyCount - u32(std::count(histogram, histogram + ColorKeyCount, 0u));
    if (colorCount == 0) return 0;
    const Owned<CountedColor[]> colors = allocateArray<CountedColor>(colorCount, "quant");
    const Owned<Candidate[]> boxes = allocateArray<Candidate>(slots.size(), "quant");
    if (!colors || !boxes) return std::nullopt;
    for (u32 key = 0, next = 0; key < ColorKeyCount; key++) {
        if (histogram[key]) colors[next++] = {u8(key >> 12), u8(key >> 6 & 63), u8(key & 63), histogram[key]};
    }

    // splitBoxes counts this box as made, so it must be in place before the call. There is at
    // least one slot and one colour here.
    boxes[0] = Candidate::of(QuantBoxMean({colors.get(), colorCount}));
    const u32 made = splitBoxes({boxes.get(), slots.size()}, callback);

    RgbPalette means;
    for (u32 i = 0; i < made; i++) means.colors[i] = boxes[i].box.mean;
    report(callback, MessageFirstProgress, "Minimizing palette changes...");
    // The slots still hold the old colours, which the matching compares with the new ones. The
    // offset makes usage[0] belong to slots[0].
    QuantKeepSlots(slots, usage + first + low, {means.colors, made});
    return made;
}

}  // namespace zor
