/*
 * Checks Quantize against a slow reference built here. The reference starts with one box of all
 * the counted colours, tries 512 cuts on a box of three or more, and keeps splitting the box whose
 * best cut lowers the error most, until there are enough boxes or a split gains nothing. Results
 * are compared as multisets, so repeated colours count but their order in the palette does not;
 * separate tests cover placement, fixed entries, progress messages and cancelling. The fixture's
 * histogram, palette and usage last for a whole test, so a later run starts from what an earlier
 * one left.
 */
#include "pixels/quantize.h"

#include <algorithm>
#include <set>

#include "pixels/frames.h"
#include "support/host.h"

namespace {

using namespace zor;
using namespace test;
using Keys = std::vector<u32>;
using Colors = std::multiset<u32>;

u32 packed(RgbColor color) {
    return color.r << 16 | color.g << 8 | color.b;
}

struct Quantiser : testing::Test {
    std::vector<u32> histogram = std::vector<u32>(ColorKeyCount);
    RgbPalette palette{};
    u32 usage[256] = {};
    MessageLog log;

    // The key keeps six bits of a channel, so near colours share a count: {200, 0, 0} and {201, 1,
    // 2} both have the levels 50, 0, 0.
    void add(RgbColor color, u32 count = 1) { histogram[colorKey(color)] += count; }

    // low and high are the numbers of entries at the two ends of the range that keep their
    // colours. The result is the number of new entries.
    u32 run(u32 first, u32 count, u32 low = 0, u32 high = 0) {
        return Quantize(histogram.data(), MessageLog::callback, palette, first, count, low, high, usage)
            .value();
    }

    Colors entries(u32 first, u32 count) const {
        Colors colors;
        for (u32 i = first; i < first + count; i++) colors.insert(packed(palette.colors[i]));
        return colors;
    }
};

// The method in its plainest form: every cut is tried by going through all of the box's colours.
struct PlainBox {
    Keys keys;
    u32 mean = 0;
    i64 error = 0;
};

// Signed and wide, so that boxOf can subtract a mean and multiply by 32-bit counts without
// wrapping.
i64 level(u32 key, u32 index) {
    return key >> 6 * index & 63;
}

// Needs at least one key with a count, or it divides by zero. The mean is in quarters of a level
// and rounds down, but the error is measured from the mean cut to a whole level. Level 10 once and
// level 11 twice give 32 * 4 / 3 = 42, and 42 / 4 = 10, so only the two at 11 add to the error.
PlainBox boxOf(const Keys& keys, const std::vector<u32>& counts) {
    PlainBox box{keys};
    for (u32 c = 0; c < 3; c++) {
        i64 sum = 0, total = 0;
        for (const u32 key : keys) sum += counts[key] * level(key, c), total += counts[key];
        const i64 mean = sum * 4 / total, weight = c == 0 ? 12 : c == 1 ? 58 : 30;
        box.mean |= u32(mean) << 8 * c;
        for (const u32 key : keys)
            box.error += weight * counts[key] * (level(key, c) - mean / 4) * (level(key, c) - mean / 4);
    }
    return box;
}

// One or two colours need no search: they come out with no error and with the level spread over
// the full byte, so 63 gives 252 + 3 = 255 and 32 gives 128 + 2 = 130.
std::array<PlainBox, 2> splitOf(Keys keys, const std::vector<u32>& counts) {
    const auto exact = [](u32 key) {
        return PlainBox{{key}, pixelFrom([&](u32 c) { return level(key, c) * 4 + level(key, c) / 16; })};
    };
    if (keys.size() < 3) return {exact(keys.front()), exact(keys.back())};
    std::array<PlainBox, 2> best;
    // The low six bits of k are the threshold, and the bits 64, 128 and 256 lift the limit on red,
    // green and blue. So k = 394 = 256 + 128 + 10 cuts by red alone, at level 10, while k below 64
    // limits all three channels at once.
    for (u32 k = 0; k < 512; k++) {
        const auto isLow = [&](u32 key) {
            return (k & 64 || level(key, 2) <= k % 64) && (k & 128 || level(key, 1) <= k % 64) &&
                   (k & 256 || level(key, 0) <= k % 64);
        };
        // A cut with an empty side would make boxOf divide by zero. Three different keys differ in
        // some channel, so at least one cut gets past this line.
        if (std::ranges::all_of(keys, isLow) || std::ranges::none_of(keys, isLow)) continue;
        Keys order = keys;
        auto middle = order.begin();
        for (auto end = order.end(); middle != end;)
            isLow(*middle) ? void(++middle) : std::swap(*middle, *--end);
        const std::array split{boxOf({order.begin(), middle}, counts), boxOf({middle, order.end()}, counts)};
        if (best[0].keys.empty() || split[0].error + split[1].error < best[0].error + best[1].error)
            best = split;
    }
    return best;
}

// splits[i] is the best split of boxes[i], so the two vectors change together. The histogram must
// not be empty, because boxOf is called on all of its keys.
Colors quantisedPlainly(const std::vector<u32>& counts, u32 wanted) {
    Keys keys;
    for (u32 key = 0; key < ColorKeyCount; key++) {
        if (counts[key]) keys.push_back(key);
    }
    std::vector boxes{boxOf(keys, counts)};
    std::vector<std::array<PlainBox, 2>> splits{splitOf(keys, counts)};
    const auto reduction = [&](size_t i) { return boxes[i].error - splits[i][0].error - splits[i][1].error; };
    while (boxes.size() < wanted) {
        size_t best = 0;
        for (size_t i = 1; i < boxes.size(); i++) best = reduction(i) > reduction(best) ? i : best;
        // Tests for exactly zero, since a negative reduction is still split when it is the
        // largest. A box of one colour has a reduction of zero, so the loop ends once only such
        // boxes remain.
        if (reduction(best) == 0) break;
        boxes[best] = splits[best][0];
        boxes.push_back(splits[best][1]);
        splits[best] = splitOf(boxes[best].keys, counts);
        splits.push_back(splitOf(boxes.back().keys, counts));
    }
    Colors colors;
    for (const PlainBox& box : boxes) colors.insert(box.mean);
    return colors;
}

TEST_F(Quantiser, FindsTheColoursThatTryingEveryCutFinds) {
    std::mt19937 random(1);
    // The masks leave levels of 0 to 63, 0 to 7 and 0 to 3 in a channel. Counts that are all 1
    // bring many ties, 256 wanted entries are more than the 60 colours can fill, and the heaviest
    // counts need sums beyond 32 bits.
    const struct {
        u32 colors, keyMask, heaviest, wanted;
    } cases[] = {
        {200, 0x3FFFF, 1000, 24}, {150, 0x071C7, 1, 40}, {60, 0x030C3, 2, 256}, {80, 0x3FFFF, UINT32_MAX, 9}};
    for (const auto& [colors, keyMask, heaviest, wanted] : cases) {
        std::ranges::fill(histogram, 0);
        palette = {};
        for (u32 i = 0; i < colors; i++) histogram[random() & keyMask] = 1 + random() % heaviest;
        const Colors expected = quantisedPlainly(histogram, wanted);
        EXPECT_EQ(entries(0, run(0, wanted)), expected) << colors;
    }
}

TEST_F(Quantiser, OnlyASplitThatGainsNothingStopsTheSplitting) {
    // Cut to six bits, the means of the best split's parts miss their colours by more than the whole's mean
    // misses them, so the split raises the error; it is made all the same.
    const std::pair<RgbColor, u32> colors[] = {
        {{108, 92, 180}, 1}, {{104, 96, 172}, 3}, {{108, 92, 176}, 50}, {{108, 88, 180}, 2}};
    // The red levels add up to 1509 over 56 pixels, so the mean is 1509 * 4 / 56 = 107, which is
    // cut to level 26 and misses the 53 pixels at level 27.
    for (const auto& [color, count] : colors) add(color, count);
    for (const u32 wanted : {2u, 256u}) {
        const Colors expected = quantisedPlainly(histogram, wanted);
        ASSERT_EQ(expected.size(), wanted == 2 ? 2u : 4u);
        EXPECT_EQ(entries(0, run(0, wanted)), expected) << wanted;
    }
}

TEST_F(Quantiser, FewColoursComeOutAsTheyAre) {
    EXPECT_EQ(run(0, 256), 0u);
    EXPECT_TRUE(log.all.empty());
    add({255, 128, 3});
    // A lone colour is never split and keeps its box's mean, 63 * 4 = 0xFC. Once there are two,
    // the split makes them exact, and the same red becomes 0xFF.
    EXPECT_EQ(entries(0, run(0, 256)), Colors{0xFC8000});
    add({0, 64, 255});
    EXPECT_EQ(entries(7, run(7, 20)), (Colors{0xFF8200, 0x0041FF}));
    for (u8 i = 1; i <= 8; i++) add({u8(i * 24), 0, u8(i * 8)}, i);
    EXPECT_EQ(run(0, 256), 10u);
}

TEST_F(Quantiser, LeavesFixedEntriesAloneAndDoesNotRepeatThem) {
    palette.colors[4] = {1, 2, 3};
    palette.colors[5] = {200, 0, 0};
    palette.colors[8] = {0, 200, 0};
    for (const RgbColor color : {RgbColor{201, 1, 2}, {0, 200, 0}, {0, 0, 40}, {0, 0, 0}}) add(color);
    for (const auto& [low, high] : {std::pair(2, 2), {10, 0}, {0, 10}}) EXPECT_EQ(run(5, 4, low, high), 0u);
    // Entries 5 and 8 are fixed and already hold two of the four colours, {201, 1, 2} by its key,
    // so only black and {0, 0, 40} are placed, in 6 and 7.
    EXPECT_EQ(run(5, 4, 1, 1), 2u);
    EXPECT_EQ(entries(6, 2), (Colors{0, 0x28}));
    EXPECT_EQ(entries(4, 6), (Colors{0x010203, 0xC80000, 0, 0x28, 0x00C800, 0}));
}

TEST_F(Quantiser, PutsNewColoursWhereThePictureChangesLeast) {
    std::mt19937 random(2);
    for (u32 i = 0; i < 27; i++) add({u8(i % 3 * 100), u8(i / 3 % 3 * 100), u8(i / 9 * 100)}, 1 + i);
    ASSERT_EQ(run(100, 27), 27u);
    std::shuffle(palette.colors + 100, palette.colors + 127, random);
    const RgbPalette wanted = palette;
    // The shift of 9 is small beside the steps of about 100 between the colours, so the nearest
    // old entry of a colour is still its own, and the second run must restore the shuffled order.
    for (u32 i = 100; i < 127; i++) palette.colors[i].g += 9, usage[i] = 1 + random() % 5000;
    ASSERT_EQ(run(100, 27), 27u);
    for (u32 i = 0; i < 256; i++) EXPECT_EQ(packed(palette.colors[i]), packed(wanted.colors[i])) << i;
}

TEST_F(Quantiser, SparesTheEntriesThatThePictureUses) {
    // With equal colours everywhere, only the usage can decide. Entry 0 is outside the range and
    // entry 1 is fixed, which leaves 4 as the one unused entry that may change.
    for (u32 i = 0; i < 6; i++) palette.colors[i] = {40, 0, 0}, usage[i] = i == 4 ? 0 : 100;
    add({0, 0, 200});
    EXPECT_EQ(run(1, 5, 1), 1u);
    EXPECT_EQ(entries(4, 1), Colors{200});
    EXPECT_EQ(entries(0, 6).count(0x280000), 5u);
}

TEST_F(Quantiser, ReportsProgressAndStopsEarlyWhenCancelled) {
    for (u8 i = 0; i < 20; i++) add({u8(i * 12), 0, 0});
    log.cancels = [&](const Message&) { return log.all.size() >= 3; };
    EXPECT_EQ(run(0, 8), 3u);
    EXPECT_EQ(log.all, (Messages{{1, "Reducing the number of colors (1%)..."},
                                 {0, "Reducing the number of colors (13%)..."},
                                 {0, "Reducing the number of colors (26%)..."},
                                 {1, "Minimizing palette changes..."}}));
    log.all.clear();
    // One wanted entry needs no split, hence no message about reducing. The levels 0, 3, up to 57
    // average 28.5, and 570 * 4 / 20 = 114 = 0x72.
    EXPECT_EQ(entries(9, run(9, 1)), Colors{0x720000});
    EXPECT_EQ(log.all, (Messages{{1, "Minimizing palette changes..."}}));
}

}  // namespace
