// Resizes frames with a separable filter.
#pragma once

#include "core/memory.h"
#include "pixels/frame_view.h"

namespace zor {

enum class ScaleFilter : u32 { Cubic, Triangle, Box };

struct ScalePlan;

// What is worked out once for one pair of sizes. It serves one frame at a time.
struct Scaler {
    u32 destWidth;
    u32 destHeight;
    u32 sourceWidth;
    u32 sourceHeight;
    Owned<ScalePlan> plan;

    ~Scaler();
};

// No size may be 0. Null when memory runs out.
Owned<Scaler> ScaleCreate(ScaleFilter filter, u32 destWidth, u32 destHeight, u32 sourceWidth,
                          u32 sourceHeight);

// Scales a frame of the scaler's source size and any depth to 32-bit pixels in rows without padding, through
// the host's runner if there is one. With premultiply, a 32-bit frame is premultiplied as it is read.
void ScaleImage(Scaler& scaler, u32* dest, const FrameView& source, bool premultiply);

}  // namespace zor
