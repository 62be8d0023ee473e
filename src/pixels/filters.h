// The frame filters. Each reads a frame of any depth and writes as many 32-bit pixels, in rows without
// padding, to a buffer apart from it. None allocates.
#pragma once

#include "pixels/frame_view.h"

namespace zor {

// Each colour channel c becomes (c * alpha + 127) / 255. The row form may work in place.
void premultiplyPixels(u8* dest, const u8* source, u32 count);
void premultiplyFrame(u32* dest, const FrameView& frame);

// Each colour channel c becomes (c * 255 + alpha / 2) / alpha, at most 255; alpha 0 leaves the pixel alone.
u32 GFileUnpremultiply(u32 pixel);
void unpremultiplyFrame(u32* dest, const FrameView& frame);

enum DeinterlaceMode : u32 {
    DeinterlaceKeepField1 = 1,
    DeinterlaceKeepField2 = 2,
    DeinterlaceFieldMask = 7,
    DeinterlaceBlend = 8,
};

// Keeps one field and interpolates the other. mode names a field, and the frame has at least two rows.
void deinterlaceFrame(u32* dest, const FrameView& frame, u32 mode);

// The rules that change a pixel by itself, applied in this order.
struct ToneSettings {
    float gamma = 1;
    u32 black = 0;
    u32 levels = 0;        // at most 128
    u32 brightness = 100;  // percent

    bool neutral() const;  // none of the rules would run
};

void adjustTone(u32* dest, const FrameView& frame, const ToneSettings& settings);

// The 3 x 3 median of each channel; the frame's border is copied.
void medianFrame(u32* dest, const FrameView& frame);

}  // namespace zor
