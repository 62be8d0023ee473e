// What the files of make_muxed.py hold.
#pragma once

#include <cstdlib>

#include "support/files.h"
#include "support/pictures.h"

namespace muxed {

constexpr uint32_t Width = 48;
constexpr uint32_t Height = 32;
constexpr uint32_t Frames = 20;       // at 10 a second
constexpr uint32_t ShortFrames = 12;  // of short-video.mov, at 25 a second beside the whole sound
constexpr uint32_t SampleRate = 8000;
constexpr int JpegTolerance = 4;  // frames differ by 11

inline std::string path(const std::string& name) {
    return test::mediaPath("muxed/" + name);
}

inline uint32_t colorOf(uint32_t frame, uint32_t y) {
    return y < Height / 2 ? (20 + 11 * frame) << 16 | 180 << 8 | 40 : 30 << 16 | 60 << 8 | (230 - 11 * frame);
}

// Compares the colours, apart from the rows that a JPEG blurs where the two halves meet.
inline testing::AssertionResult showsFrame(const test::Pixels& pixels, uint32_t frame, int tolerance = 0) {
    if (pixels.size() != Width * Height) return testing::AssertionFailure() << pixels.size() << " pixels";
    for (uint32_t i = 0; i < pixels.size(); i++) {
        const uint32_t y = i / Width;
        if (tolerance != 0 && y + 2 >= Height / 2 && y < Height / 2 + 2) continue;
        for (const int shift : {0, 8, 16}) {
            if (std::abs(uint8_t(pixels[i] >> shift) - uint8_t(colorOf(frame, y) >> shift)) <= tolerance)
                continue;
            return testing::AssertionFailure() << "frame " << frame << ", pixel " << i << ": " << std::hex
                                               << pixels[i] << " for " << colorOf(frame, y);
        }
    }
    return testing::AssertionSuccess();
}

// Reads up to the end, which is to give the frames from first up to limit.
inline void expectFrames(test::PictureInput& input, uint32_t first, uint32_t limit, int tolerance) {
    const std::vector<test::Pixels> frames = input.rest();
    ASSERT_EQ(frames.size(), limit - first);
    for (uint32_t i = 0; i < frames.size(); i++) ASSERT_TRUE(showsFrame(frames[i], first + i, tolerance));
}

// Two seconds as 16-bit stereo; this is the part between two times.
inline test::Bytes sound(uint32_t fromMs = 0, uint32_t toMs = 2000, const char* name = "first.pcm") {
    constexpr uint32_t BytesPerMs = SampleRate * 4 / 1000;
    const test::Bytes all = test::readFile(path(name));
    return {all.begin() + fromMs * BytesPerMs, all.begin() + toMs * BytesPerMs};
}

}  // namespace muxed
