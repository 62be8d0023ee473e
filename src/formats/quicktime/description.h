// How a track's samples are coded. Each function takes a whole entry of the sample description atom.
#pragma once

#include <optional>

#include "core/bytes.h"

namespace zor::qt {

enum class VideoCoding { Raw, Animation, Jpeg, Png };

struct VideoDescription {
    VideoCoding coding;
    u32 width, height;
    u32 depth;        // 1, 2, 4, 8, 16, 24 or 32 for the first two codings
    u32 colors[256];  // opaque 32-bit pixels, for depths up to 8
};

// Nothing when the video cannot be decoded.
std::optional<VideoDescription> describeVideo(ByteSpan entry);

enum class SoundCoding { Other, Unsigned8, Signed8, LittleEndian16, BigEndian16 };

struct SoundDescription {
    SoundCoding coding;
    u32 rate, bits, channels;

    u32 frameBytes() const { return channels * bits / 8; }
};

// Nothing when the entry is damaged.
std::optional<SoundDescription> describeSound(ByteSpan entry);

}  // namespace zor::qt
