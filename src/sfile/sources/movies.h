// What the kinds of movie share.
#pragma once

#include "sfile/source.h"
#include "vesk/movie/movie.h"

namespace zor::sfile {

constexpr u32 VeskSoundFlags = vesk::OpenNoReaderThread | vesk::OpenRequestedTracks;

// The second half of an open, for a movie that is already in the record.
Opened chooseGlintTrack(SFileState& sound, const OpenRequest& request);
Opened chooseVeskTrack(SFileState& sound, const OpenRequest& request);

// Sets the frame rate, and total from it and the source format.
void setMovieLength(SFileState& sound, u32 frames, u32 rateNumerator, u32 rateDenominator);

// Closes the executable that carried the movie, if one did.
void closeCarrier(SFile& sound);

}  // namespace zor::sfile
