#pragma once

#include "pixels/frame_view.h"

namespace zor {

// A frame of any depth as 24-bit rows without padding, apart from the frame. Gentle gradients, which a
// palette would turn into bands, are cut to 16 levels a channel with an ordered dither; the rest keeps its
// colours.
void DitherFrameTo24(u8* dest, const FrameView& frame);

}  // namespace zor
