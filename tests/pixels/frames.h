// Frames for the tests of the pixel operations, and the plainest way to read them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pixels/frame_view.h"
#include "pixels/runner.h"

namespace test {

using Pixels = std::vector<u32>;

constexpr u32 Depths[] = {4, 8, 16, 24, 32};

constexpr u32 channel(u32 pixel, u32 index) {
    return pixel >> index * 8 & 255;
}

// The pixel whose channel i, from blue to alpha, is value(i).
template <class Value>
u32 pixelFrom(Value value) {
    u32 pixel = 0;
    for (u32 i = 0; i < 4; i++) pixel |= u32(value(i)) << i * 8;
    return pixel;
}

// Random bytes from lowest up to lowest + spread. The rows are stored top-down or bottom-up, may skip some
// columns, and end with the block, so that the sanitizer sees a read beyond them.
class RandomFrame {
public:
    RandomFrame(std::mt19937& random, u32 width, u32 height, u32 depth, u32 lowest = 0, u32 spread = 255) {
        const auto next = [&] { return u8(lowest + random() % (spread + 1)); };
        const u32 skipped = random() % 3;
        const i32 rowBytes = i32(((skipped + width) * depth + 7) / 8);
        bytes_.resize(rowBytes * height);
        for (u8& byte : bytes_) byte = next();
        for (RgbColor& color : palette.colors) color = {next(), next(), next()};
        const bool bottomUp = random() % 2;
        const zor::FrameView whole{&bytes_[bottomUp ? rowBytes * (height - 1) : 0],
                                   bottomUp ? -rowBytes : rowBytes,
                                   skipped + width,
                                   height,
                                   depth,
                                   &palette};
        view = whole.cropped(skipped, 0, width, height);
    }
    RandomFrame(const RandomFrame&) = delete;

    u32 index(u32 x, u32 y) const {
        const u8* row = view.top + i32(y) * view.pitch;
        x += view.firstColumn;
        return view.depth == 8 ? row[x] : x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    }

    u32 pixel(u32 x, u32 y) const {
        if (view.depth <= 8) {
            const RgbColor color = palette.colors[index(x, y)];
            return color.r << 16 | color.g << 8 | color.b;
        }
        const u32 size = view.depth / 8;
        const u8* at = view.top + i32(y) * view.pitch + (view.firstColumn + x) * size;
        const u32 word = pixelFrom([&](u32 i) { return i < size ? at[i] : 0; });
        return size > 2 ? word : pixelFrom([&](u32 i) { return i < 3 ? (word >> 5 * i & 31) * 8 : 0; });
    }

    // value(x, y) for the whole frame.
    template <class Value>
    Pixels map(Value value) const {
        Pixels result;
        for (u32 y = 0; y < view.height; y++) {
            for (u32 x = 0; x < view.width; x++) result.push_back(value(x, y));
        }
        return result;
    }

    Pixels blank() const { return Pixels(view.width * view.height, 0xA5A5A5A5); }

    RgbPalette palette;
    zor::FrameView view;

private:
    std::vector<u8> bytes_;
};

// Calls check(frame) for every depth, with sizes on both sides of the vector widths and stretch lengths.
template <class Check>
void forRandomFrames(u32 lowest, u32 spread, Check check) {
    constexpr std::array<u32, 2> Sizes[] = {{1, 1}, {1, 4}, {2, 3},   {3, 3},   {5, 2},   {6, 5},
                                            {7, 6}, {9, 1}, {13, 12}, {258, 3}, {259, 4}, {517, 3}};
    std::mt19937 random(lowest + spread);
    for (const u32 depth : Depths) {
        for (const auto [width, height] : Sizes) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << " at " << depth << " bits");
            check(RandomFrame(random, width, height, depth, lowest, spread));
        }
    }
}

// While it lives, the runner: it calls each job's work on that many threads at once, this one among them.
class ThreadedRunner {
public:
    explicit ThreadedRunner(u32 threads) {
        threads_ = threads;
        jobNames.clear();
        zor::setRunner(run);
    }
    ~ThreadedRunner() { zor::setRunner(nullptr); }

    static inline std::vector<std::string> jobNames;

private:
    static void ZOR_CDECL run(ThreaderWorkFn work, ThreaderJob* job) {
        jobNames.emplace_back(job->name);
        std::vector<std::jthread> others;
        for (u32 i = 1; i < threads_; i++) others.emplace_back(work, job);
        work(job);
    }

    static inline u32 threads_;
};

}  // namespace test
