// The video codings that need no other library. Each draws a sample into a 32-bit image of the description's
// size; what a damaged sample does not reach stays as it was.
#pragma once

#include "formats/quicktime/description.h"
#include "zorutil/image.h"

namespace zor::qt {

void drawRaw(const VideoDescription& video, ByteSpan sample, const VicImage& image);
void drawAnimation(const VideoDescription& video, ByteSpan sample, const VicImage& image);

}  // namespace zor::qt
