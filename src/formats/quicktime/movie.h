// An open movie file and its tracks of video and sound.
#pragma once

#include "core/file.h"
#include "formats/quicktime/description.h"
#include "formats/quicktime/sample_table.h"

namespace zor::qt {

// Durations and time scales are held to this, so that their products fit 64 bits with room to spare.
constexpr u32 LongestTime = 0x7FFFFFFF;

enum class Media { Video, Sound };

// A stretch of a track's time that plays a stretch of its media, or nothing.
struct Edit {
    u64 start;
    u64 end;
    u64 mediaStart;
    bool empty;
};

// All times of a track count the units of its own time scale.
struct Track {
    Media media;
    bool enabled;
    u32 width, height;  // as shown; 0 when the track does not say
    u32 timeScale;      // not 0
    u64 mediaDuration;

    // Neither is set when the description is of no use, changes within the track or is about another file.
    std::optional<VideoDescription> video;
    std::optional<SoundDescription> sound;

    SampleTable samples;
    Table<Edit> edits;  // at least one, back to back from time 0
    Owned<Track> next;

    const Edit& editAt(u64 time) const { return edits.lastUpTo(time, &Edit::start); }
    u64 end() const { return edits.end()[-1].end; }

    // The size of the samples that play from one time up to another, as far as one edit goes.
    u64 bytesBetween(u64 from, u64 to) const;
};

struct Movie {
    OwnedFile file;
    u64 fileSize;
    u32 timeScale;  // not 0
    u32 duration;   // not 0
    Owned<Track> tracks;

    // The track of this kind with that index among them, or null.
    const Track* track(Media media, u32 index = 0) const;

    // A movie time in a track's units, rounded up.
    u64 toTrackTime(const Track& track, u64 time) const;

    // The movie time from 0 to the end of a track, rounded up. The whole duration for a track that lasts as
    // long or longer, or that tells no length.
    u32 spanOf(const Track& track) const;

    // The last of a track's times that round down to this movie time or below. A frame counts as shown from
    // its rounded start on.
    u64 lastTrackTime(const Track& track, u64 time) const { return toTrackTime(track, time + 1) - 1; }

    // The size of all tracks' samples that play in this stretch of movie time.
    u64 dataSize(u32 time, u32 length) const;

    // Returns how many of the bytes the file has.
    u32 read(u64 offset, u8* buffer, u32 count) const;
};

// Null when the file is no movie, is damaged or has no duration, or memory runs out.
Owned<Movie> openMovie(const char* path);

// A JPEG file as a movie of one frame; null when it is none.
Owned<Movie> importJpeg(const char* path);

}  // namespace zor::qt
