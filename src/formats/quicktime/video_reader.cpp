// QTFile: a movie's frames at an even rate, whatever the times of its samples.
#include "formats/quicktime/idle_window.h"
#include "formats/quicktime/painter.h"
#include "formats/quicktime/readers.h"
#include "zorutil/quicktime.h"

using namespace zor;
using namespace zor::qt;

namespace {

// Hosts know these tags from the profiler's report, so they stay fixed whatever the lines of this file.
constexpr AllocationTag RecordTag{Tag, 118};
constexpr AllocationTag PixelsTag{Tag, 227};

struct QTFileState : QTFile {
    Owned<Movie> source;
    const Track* video;
    Painter painter;
    Owned<u32[]> buffer;
    u32 span;  // of the video in movie time, which can end before the sound: the frames share it evenly
    bool outOfMemory;
};

// What a track shows at a movie time.
struct Shown {
    std::optional<u32> sample;
    u32 since;  // in movie time
    bool isLast;
};

Shown shownAt(const Movie& movie, const Track& track, u32 time) {
    const u64 trackTime = std::min(movie.lastTrackTime(track, time), std::max<u64>(track.end(), 1) - 1);
    const Edit& edit = track.editAt(trackTime);
    Shown shown{{}, 0, edit.end == track.end()};
    u64 since = edit.start;
    if (!edit.empty) {
        const auto sampleAt = [&](u64 at) {
            return track.samples.sampleAt(edit.mediaStart + (at - edit.start));
        };
        shown.sample = sampleAt(trackTime);
        shown.isLast = shown.isLast && shown.sample == sampleAt(edit.end - 1);
        since += std::max(track.samples.timeOf(*shown.sample), edit.mediaStart) - edit.mediaStart;
    }
    shown.since = u32(since * movie.timeScale / track.timeScale);
    return shown;
}

// Where the movie's units cannot express the length of the video, its span was rounded, and a frame's
// time may then fall one unit short of the sample that it stands for.
u32 roundingAllowance(const QTFileState& qt) {
    constexpr u32 FewestUnitsPerFrame = 4;
    const bool exact =
        qt.video->mediaDuration % qt.video->timeScale * qt.source->timeScale % qt.video->timeScale == 0;
    return exact || qt.span / qt.frameCount < FewestUnitsPerFrame ? 0 : 1;
}

// The size at which a track is shown, unless it is missing or far larger than the pictures: each frame is
// scaled to it, and the work of that grows with the shown width times the coded height.
bool showsItsSize(const Track& track) {
    constexpr u32 LargestEnlargement = 8;
    const VideoDescription& coded = *track.video;
    return track.width != 0 && track.height != 0 && track.width <= u64{coded.width} * LargestEnlargement &&
           track.height <= u64{coded.height} * LargestEnlargement;
}

}  // namespace

bool qt::ranOutOfMemory(const QTFile* qt) {
    return recordOf<QTFileState>(qt)->outOfMemory;
}

ZOR_API(QTFile*) QTFileOpen(const char* name, uint32_t, uint32_t, MessageCallback callback) {
    Owned<Movie> movie = openByName(name, callback);
    const Track* track = movie ? movie->track(Media::Video) : nullptr;
    if (!track || !track->video) return nullptr;
    const u32 frames = track->samples.count();
    if (frames == 0 || frames > movie->fileSize) return nullptr;

    Owned<QTFileState> qt = allocateRecord<QTFileState>(RecordTag);
    if (!qt) return nullptr;
    qt->width = showsItsSize(*track) ? track->width : track->video->width;
    qt->height = showsItsSize(*track) ? track->height : track->video->height;
    qt->buffer = allocateArray<u32>(CheckedSize(qt->width) * qt->height, PixelsTag);
    if (!qt->buffer || !qt->painter.prepare(*movie, *track, qt->width, qt->height)) return nullptr;

    qt->pitch = qt->width * 4;
    qt->bits = 32;
    qt->frameCount = frames;
    averageRate(*movie, track, qt->rateNum, qt->rateDen);
    qt->hasSound = movie->track(Media::Sound) != nullptr;
    qt->hasAlpha = track->video->depth == 32;
    qt->frame = qt->pixels = reinterpret_cast<u8*>(qt->buffer.get());
    qt->movie = movie.get();
    qt->track = qt->video = track;
    qt->world = &qt->painter;
    qt->duration = movie->duration;
    qt->span = movie->spanOf(*track);
    qt->source = std::move(movie);
    return qt.release();
}

ZOR_API(uint32_t) QTFileGet(QTFile* file) {
    QTFileState& qt = *recordOf<QTFileState>(file);
    const Movie& movie = *qt.source;
    createIdleWindow();
    QTPumpMessages();

    const u32 target = u32(std::min<u64>(u64{qt.nextFrame} * qt.span / qt.frameCount, LongestTime));
    const Shown shown = shownAt(movie, *qt.video, std::max(target + roundingAllowance(qt), qt.time));
    qt.time = shownAt(movie, *qt.video, qt.time).isLast ? target : shown.since;
    if (!shown.sample) qt.painter.paintBlank(qt.buffer.get());
    qt.outOfMemory = shown.sample && !qt.painter.paint(*shown.sample, qt.buffer.get());
    qt.frameBytes = u32(movie.dataSize(qt.time, qt.span / qt.frameCount));
    qt.nextFrame++;
    return 0;
}

ZOR_API(void) QTFileGoto(QTFile* qt, uint32_t frame) {
    qt->nextFrame = frame;
    qt->time = 0;
}

ZOR_API(void) QTFileClose(QTFile* qt) {
    Owned<QTFileState> closed(recordOf<QTFileState>(qt));
}
