#pragma once

#include <algorithm>
#include <array>
#include <random>

#include "support/files.h"
#include "zorutil/flic.h"

namespace test {

// Frames that call for every kind of chunk, with skips, runs and literals around the packets' limits.
class FrameSequence {
public:
    FrameSequence(uint32_t width, uint32_t height) : pixels(width * height), random_(width * 7 + height) {}

    void next() {
        // The first frame is scribbled on black, so that it is coded in runs; later noise is coded raw.
        const bool first = frame_ == 0;
        const uint32_t kind = frame_++ % 8;
        if (kind == 0 && !first) std::ranges::generate(pixels, [&] { return uint8_t(random_()); });
        if (kind == 1) std::ranges::fill(pixels, uint8_t(random_()));
        if (kind > 2 || first) scribble(kind == 3 ? uint32_t(pixels.size()) / 4 + 1 : 600);
        const size_t colors = frame_ == 1 ? 768 : std::array{0, 0, 1, 40, 700}[random_() % 5];
        for (size_t i = 0; i < colors; i++)
            reinterpret_cast<uint8_t*>(&palette)[random_() % 768] = uint8_t(random_());
    }

    Bytes pixels;
    RgbPalette palette{};

private:
    uint32_t length(uint32_t longest) {
        const uint32_t near =
            std::array{1u, 1u, 125u, 252u, uint32_t(1 + random_() % longest)}[random_() % 5];
        return near + random_() % 7;
    }

    void scribble(uint32_t longestGap) {
        for (size_t at = length(longestGap) - 1; at < pixels.size(); at += length(longestGap) - 1) {
            const uint32_t period = random_() % 3;  // 0 for noise
            const uint32_t pattern = random_();
            for (const size_t end = std::min<size_t>(at + length(600), pixels.size()); at < end; at++) {
                pixels[at] = uint8_t(period == 0 ? random_() : pattern >> at % period * 8);
            }
        }
    }

    std::mt19937 random_;
    uint32_t frame_ = 0;
};

}  // namespace test
