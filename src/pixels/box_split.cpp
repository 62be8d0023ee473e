// A set's error against a colour m is the sum of count * weight * (c - m)^2 over its colours and channels. Of
// that, the sum of count * weight * c^2 is the same however a box is cut, and the rest follows from four sums
// for each part. So cuts are compared by running sums, without another look at the colours.
#include "pixels/box_split.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zor {
namespace {

constexpr u32 Levels = 64;
constexpr u32 ChannelWeights[3] = {30, 58, 12};

std::array<u32, 3> channelsOf(const CountedColor& color) {
    return {color.red, color.green, color.blue};
}

struct Sums {
    u64 count = 0;
    u64 channels[3] = {};

    static Sums of(const CountedColor& color) {
        const u64 count = color.count;
        return {count, {count * color.red, count * color.green, count * color.blue}};
    }

    void operator+=(const Sums& other) {
        count += other.count;
        for (u32 c = 0; c < 3; c++) channels[c] += other.channels[c];
    }

    Sums operator-(const Sums& other) const {
        return {count - other.count,
                {channels[0] - other.channels[0], channels[1] - other.channels[1],
                 channels[2] - other.channels[2]}};
    }

    u8 mean(u32 channel) const { return count ? u8(channels[channel] * 4 / count) : 0; }

    // By how much the error against the mean's top six bits is below the error against black.
    u64 gain() const {
        u64 total = 0;
        for (u32 c = 0; c < 3; c++) {
            const u32 level = mean(c) >> 2;
            total += ChannelWeights[c] * level * (2 * channels[c] - count * level);
        }
        return total;
    }
};

// The low part holds the colours whose channels, but for the ignored ones, are all at most the threshold.
struct Cut {
    u32 ignored;  // bit 0 red, bit 1 green, bit 2 blue
    u32 threshold;

    u32 levelOf(const CountedColor& color) const {
        return std::max({ignored & 1 ? u8{0} : color.red, ignored & 2 ? u8{0} : color.green,
                         ignored & 4 ? u8{0} : color.blue});
    }
};

// Of equally good cuts, the first. There are at least two colours, so some cut parts them.
Cut bestCut(std::span<const CountedColor> colors) {
    Sums whole;
    for (const CountedColor& color : colors) whole += Sums::of(color);

    std::optional<Cut> best;
    u64 bestGain = 0;
    for (Cut cut{}; cut.ignored < 7; cut.ignored++) {
        Sums atLevel[Levels];
        for (const CountedColor& color : colors) atLevel[cut.levelOf(color)] += Sums::of(color);
        Sums low;
        for (cut.threshold = 0; cut.threshold < Levels; cut.threshold++) {
            if (atLevel[cut.threshold].count == 0) continue;
            low += atLevel[cut.threshold];
            if (low.count == whole.count) break;
            const u64 gain = low.gain() + (whole - low).gain();
            if (best && gain <= bestGain) continue;
            bestGain = gain;
            best = cut;
        }
    }
    return *best;
}

// A colour by itself is stretched over the full range, so that white stays white.
ColorBox exactBox(std::span<CountedColor> colors, const CountedColor& color) {
    const auto stretched = [](u8 level) { return u8(level * 4 + (level >> 4)); };
    return {colors, {stretched(color.red), stretched(color.green), stretched(color.blue)}, 0};
}

}  // namespace

ColorBox QuantBoxMean(std::span<CountedColor> colors) {
    Sums sums;
    u64 errorAgainstBlack = 0;
    for (const CountedColor& color : colors) {
        sums += Sums::of(color);
        const auto levels = channelsOf(color);
        u32 squares = 0;
        for (u32 c = 0; c < 3; c++) squares += ChannelWeights[c] * levels[c] * levels[c];
        errorAgainstBlack += u64{color.count} * squares;
    }
    return {colors, {sums.mean(0), sums.mean(1), sums.mean(2)}, errorAgainstBlack - sums.gain()};
}

BoxSplit QuantBestSplit(std::span<CountedColor> colors) {
    if (colors.size() < 3) {
        return {exactBox(colors.first(1), colors.front()), exactBox(colors.subspan(1), colors.back())};
    }
    const Cut cut = bestCut(colors);
    size_t lowCount = 0;
    for (size_t end = colors.size(); lowCount < end;) {
        if (cut.levelOf(colors[lowCount]) <= cut.threshold) {
            lowCount++;
        } else {
            std::swap(colors[lowCount], colors[--end]);
        }
    }
    return {QuantBoxMean(colors.first(lowCount)), QuantBoxMean(colors.subspan(lowCount))};
}

}  // namespace zor
