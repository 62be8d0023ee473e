// Chooses the palette for a stretch of a source's frames.
#pragma once

#include <optional>

#include "gfile/record.h"

namespace zor::gfile {

constexpr u32 AnalysisCancelled = 0;  // as a number of frames

// Whether the current frame has a palette that is to be used as it is.
bool takesPaletteOver(const Record& gf);

void writeStaticColors(RgbPalette& palette);

// GFileBestPalette, with nothing for a result when memory runs out. previous has no rows for none.
std::optional<u32> choosePalette(Record& gf, RgbPalette& palette, const FrameView& previous,
                                 const Filters& filters);

}  // namespace zor::gfile
