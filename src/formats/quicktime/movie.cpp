/*
 * Finds how many bytes of samples a stretch of movie time needs, and reads bytes from the file.
 * Movie times are converted to each track's own units, looked up in its edits and samples, and the
 * sizes added up over the linked list of tracks.
 */
#include "formats/quicktime/movie.h"

namespace zor::qt {

u64 Track::bytesBetween(u64 from, u64 to) const {
    const Edit& edit = editAt(from);
    to = std::min(to, edit.end);
    if (edit.empty || from >= to || samples.count() == 0) return 0;
    const u32 first = samples.sampleAt(edit.mediaStart + (from - edit.start));
    // to is exclusive, so the last sample needed is the one that covers to - 1.
    const u32 last = samples.sampleAt(edit.mediaStart + (to - 1 - edit.start));
    return samples.bytesBefore(last + 1) - samples.bytesBefore(first);
}

const Track* Movie::track(Media media, u32 index) const {
    for (const Track* each = tracks.get(); each; each = each->next.get()) {
        // index drops only at tracks of the wanted kind, as && skips the rest for others.
        if (each->media == media && index-- == 0) return each;
    }
    return nullptr;
}

u64 Movie::toTrackTime(const Track& track, u64 time) const {
    // Rounds up: time 1 of 600 per second is 2 in a track with 1000.
    return (time * track.timeScale + timeScale - 1) / timeScale;
}

u32 Movie::spanOf(const Track& track) const {
    // Short of the whole duration in track units, the product cannot wrap.
    const u64 end = track.end();
    if (end == 0 || end >= toTrackTime(track, duration)) return duration;
    return u32((end * timeScale + track.timeScale - 1) / track.timeScale);
}

u64 Movie::dataSize(u32 time, u32 length) const {
    u64 bytes = 0;
    for (const Track* each = tracks.get(); each; each = each->next.get()) {
        const u64 from = each->media == Media::Video ? lastTrackTime(*each, time) : toTrackTime(*each, time);
        const u64 to = (u64{time} + length) * each->timeScale / timeScale;
        // Covers at least one unit, so that a length of 0 still counts the sample shown then.
        bytes += each->bytesBetween(from, std::max(to, from + 1));
    }
    return bytes;
}

u32 Movie::read(u64 offset, u8* buffer, u32 count) const {
    if (offset >= fileSize) return 0;
    ZorFileSetPos(file.get(), offset);
    return ZorFileGet(file.get(), buffer, count);
}

}  // namespace zor::qt
