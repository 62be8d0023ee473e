#pragma once

#include "formats/directshow/graph.h"

namespace zor::dshow {

struct FrameRate {
    u32 numerator;
    u32 denominator;
};

// The rate that an MPEG sequence header states; 0 / 0 when it states none.
FrameRate MpegFrameRate(ByteSpan sequenceHeader);

// The rate of a connected video graph; no part of it is 0.
FrameRate QueryFrameRate(Graph& graph);

}  // namespace zor::dshow
