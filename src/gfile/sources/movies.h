// For a movie that is open already, in gf.glint or gf.vesk.
#pragma once

#include "gfile/source.h"
#include "vesk/movie/movie.h"

namespace zor::gfile {

constexpr u32 VeskOpenFlags = vesk::OpenNoReaderThread | vesk::OpenAlpha | vesk::OpenRequestedTracks;

OpenResult acceptGlint(Record& gf);
OpenResult acceptVesk(Record& gf);

}  // namespace zor::gfile
