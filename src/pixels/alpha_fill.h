#pragma once

#include "os/types.h"

namespace zor {

// Gives the transparent pixels of an unpremultiplied frame the colours of their visible surroundings, so that
// later filtering does not drag stray colours into the edges. Alpha does not change. Rows have no padding.
// Works through the host's runner if there is one. False, with the frame untouched, when memory runs out.
[[nodiscard]] bool GFileFillAlpha(u32 height, u32* pixels, u32 width);

}  // namespace zor
