// What the video reader and the sound reader share, and what they tell only the library.
#pragma once

#include "formats/quicktime/movie.h"
#include "zorutil/quicktime.h"

namespace zor::qt {

// Opens a movie or a JPEG file. The callback, which may be null, is warned when the path is too long.
Owned<Movie> openByName(const char* name, MessageCallback callback);

// The video's frames over the movie time that it plays in, as frames per second; reduced only as far as 32
// bits demand. Without video: 0 over the movie's duration.
void averageRate(const Movie& movie, const Track* video, u32& rateNum, u32& rateDen);

// Whether the last QTFileGet left its frame undrawn for want of memory.
bool ranOutOfMemory(const QTFile* qt);

}  // namespace zor::qt
