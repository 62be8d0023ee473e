#include "formats/quicktime/pictures.h"

#include <algorithm>

#include "core/checked_size.h"
#include "formats/stills/kit.h"
#include "pixels/rows.h"

namespace zor::qt {
namespace {

constexpr u32 widen555(u32 pixel) {
    const u32 channels = (pixel & 0x7C00) << 9 | (pixel & 0x3E0) << 6 | (pixel & 0x1F) << 3;
    return AlphaMask | channels | (channels >> 5 & 0x070707);
}

// Stored pixels are big-endian: alpha first, the left pixel in a byte's high bits.
void expandPixels(const VideoDescription& video, u32* dest, const u8* source, u32 count) {
    const auto each = [&](auto pixel) {
        for (u32 i = 0; i < count; i++) dest[i] = pixel(i);
    };
    const u32 depth = video.depth;
    switch (depth) {
    case 32: return each([&](u32 i) { return loadBe<u32>(source + 4 * i); });
    case 24:
        return each([&](u32 i) { return AlphaMask | loadBe<u16>(source + 3 * i) << 8 | source[3 * i + 2]; });
    case 16: return each([&](u32 i) { return widen555(loadBe<u16>(source + 2 * i)); });
    case 8: return each([&](u32 i) { return video.colors[source[i]]; });
    default:
        return each(
            [&](u32 i) { return video.colors[u8(source[i * depth / 8] << i * depth % 8) >> (8 - depth)]; });
    }
}

u32* pixelsOf(const VicImage& image, u32 y) {
    return reinterpret_cast<u32*>(rowOf(image, y));
}

// Animation codes the rows that changed as skips, runs and literals of units: pixels, or groups of indices.
class AnimationDecoder {
public:
    AnimationDecoder(const VideoDescription& video, ByteReader codes, const VicImage& image)
        : video_(video),
          image_(image),
          codes_(codes),
          unitBytes_(video.depth == 1   ? 2
                     : video.depth <= 8 ? 4
                                        : video.depth / 8),
          unitPixels_(unitBytes_ * 8 / video.depth) {}

    void decodeRows(u32 y, u32 limit) {
        for (; y < limit && codes_.remaining(); y++) {
            startRow(y);
            const u32 skipCode = codes_.byte();
            if (skipCode == 0) return;
            skip(skipCode - 1);
            for (i32 code = i8(codes_.byte()); code != EndOfRow && codes_.remaining();
                 code = i8(codes_.byte())) {
                if (code == 0) {
                    skip(std::max<u32>(codes_.byte(), 1) - 1);
                } else {
                    draw(code);
                }
            }
        }
    }

    // At one bit a pixel, every code follows a skip, whose high bit starts the next row.
    void decodeBitRows(u32 y, u32 limit) {
        constexpr u32 NextRow = 0x80;
        for (;;) {
            const u32 skipCode = codes_.byte();
            const i32 code = i8(codes_.byte());
            if (code == 0) return;
            if (skipCode & NextRow) {
                if (y >= limit) return;
                startRow(y++);
            }
            skip(skipCode & ~NextRow);
            if (code != EndOfRow) draw(code);
        }
    }

private:
    static constexpr i32 EndOfRow = -1;
    static constexpr u32 MostUnitPixels = 16;

    void startRow(u32 y) {
        next_ = pixelsOf(image_, y);
        room_ = video_.width;
    }

    // Moves on by as many of the units' pixels as the row has room for, and returns that number.
    u32 skip(u32 units) {
        const u32 count = std::min(units * unitPixels_, room_);
        next_ += count;
        room_ -= count;
        return count;
    }

    // That many literal units, or for a negative code one unit so many times.
    void draw(i32 code) {
        const ByteSpan source = codes_.take(code > 0 ? u32(code) * unitBytes_ : unitBytes_);
        if (source.empty()) return;
        u32* const dest = next_;
        const u32 count = skip(u32(std::abs(code)));
        if (code > 0) return expandPixels(video_, dest, source.data(), count);

        u32 unit[MostUnitPixels];
        expandPixels(video_, unit, source.data(), unitPixels_);
        for (u32 i = 0; i < count; i++) dest[i] = unit[i & (unitPixels_ - 1)];
    }

    const VideoDescription& video_;
    const VicImage& image_;
    ByteReader codes_;
    const u32 unitBytes_;
    const u32 unitPixels_;  // a power of two
    u32* next_ = nullptr;
    u32 room_ = 0;
};

}  // namespace

void drawRaw(const VideoDescription& video, ByteSpan sample, const VicImage& image) {
    // Writers pad their rows differently, which only the sample's size tells.
    const u32 rowBytes = divideUp(video.width * video.depth, 8);
    const size_t stride = std::max<size_t>(sample.size() / video.height, rowBytes);
    const size_t rows = std::min<size_t>(sample.size() / stride, video.height);
    for (u32 y = 0; y < rows; y++) expandPixels(video, pixelsOf(image, y), &sample[y * stride], video.width);
}

void drawAnimation(const VideoDescription& video, ByteSpan sample, const VicImage& image) {
    constexpr u32 SmallestChange = 8;  // a shorter sample repeats the frame
    constexpr u32 HasRowRange = 8;
    if (sample.size() < SmallestChange) return;

    ByteReader reader(sample);
    reader.skip(4);  // size
    u32 first = 0;
    u32 limit = video.height;
    if (reader.be16() & HasRowRange) {
        first = reader.be32() >> 16;
        limit = std::min(first + (reader.be32() >> 16), limit);
    }
    AnimationDecoder decoder(video, reader, image);
    video.depth == 1 ? decoder.decodeBitRows(first, limit) : decoder.decodeRows(first, limit);
}

}  // namespace zor::qt
