// The sound of a Vesk movie, pulled frame by frame.
#pragma once

#include "vesk/movie/movie.h"

namespace zor::vesk {

// The fields of a word in VeskInstance::trackWords.
enum TrackWord : u32 {
    TrackRate = 0xFFFF,
    TrackDct = 1u << 28,
    TrackStereo = 1u << 29,
    Track16Bit = 1u << 30,
    TrackFft = 1u << 31,  // wins over TrackDct
};

struct VeskTrackReader {
    u32 rate;
    u32 bits;  // 8 (unsigned) or 16
    u32 channels;
    u32 bufferSize;  // what VeskTrackRead may write
};

// Null when there is no such track, it has no known coding, or memory runs out. The reader is one block, to
// be released with zorfree (or held as Owned<VeskTrackReader>) before the movie is closed.
VeskTrackReader* VeskTrackOpen(VeskInstance* instance, u32 index);

// Decodes the track's sound in the movie's current frame and returns its bytes: 0 when the frame has none, is
// damaged or cannot be read. Frames overlap, so they must be read in order; a seek keeps what the last frame
// read holds back for the next.
u32 VeskTrackRead(VeskTrackReader* reader, void* dest);

// Makes the next frame read start the sound as at open, not fade in from the last frame read. Null is
// ignored.
void VeskTrackRestart(VeskTrackReader* reader);

}  // namespace zor::vesk
