// A sound track of a Vesk movie.
#include <algorithm>

#include "core/message.h"
#include "sfile/sources/movies.h"
#include "vesk/movie/track.h"

namespace zor::sfile {
namespace {

using namespace vesk;

VeskInstance* movieOf(SFile& sound) {
    return static_cast<VeskInstance*>(sound.vesk);
}

VeskTrackReader* trackOf(SFile& sound) {
    return static_cast<VeskTrackReader*>(sound.veskTrack);
}

Opened open(SFileState& sound, const OpenRequest& request) {
    sound.vesk = VeskMovieOpen(sound.name, VeskSoundFlags);
    return sound.vesk ? chooseVeskTrack(sound, request) : Opened::No;
}

// The wanted size is ignored: each call gives the sound of a whole movie frame, and frames without
// any are passed over, since 0 would end the sound.
u32 read(SFileState& sound, u32) {
    VeskInstance* movie = movieOf(sound);
    u32 bytes = 0;
    while (bytes == 0 && !sound.exhausted) {
        // No size is passed along, so inFill must have room for the track's largest read.
        // chooseVeskTrack sees to that by making inBufferSize at least the track's bufferSize.
        bytes = VeskTrackRead(trackOf(sound), sound.inFill);
        // After the last frame or a read error the movie stays where it is, and the next call
        // returns 0.
        sound.exhausted = movie->currentFrame >= movie->frameCount || movie->readError;
        if (!sound.exhausted) VeskMovieAdvance(movie);
    }
    return bytes;
}

// As the same bytes come again, so does the first frame's sound, which the seek alone would fade in.
void reset(SFileState& sound) {
    VeskMovieSeek(movieOf(sound), 0);
    VeskTrackRestart(trackOf(sound));
}

void close(SFileState& sound) {
    // The track reader was opened on the movie, so it goes first, and the carrying file last.
    zorfree(std::exchange(sound.veskTrack, nullptr));
    VeskMovieClose(movieOf(sound));
    sound.vesk = nullptr;
    closeCarrier(sound);
}

}  // namespace

constinit const SoundSource VeskSource{
    .kind = SFileVesk,
    .typeText = "",
    .defaultExtension = ".vsk",
    .open = open,
    .read = read,
    .reset = reset,
    .close = close,
};

Opened chooseVeskTrack(SFileState& sound, const OpenRequest& request) {
    VeskInstance* movie = movieOf(sound);
    // Only the sound is wanted, so advancing need not decode pictures.
    movie->decodeVideo = false;
    // Tracks are requested by id, not by position: with the ids 5 and 7, a request for 7 gives
    // index 1. An id that is not found gives trackCount, one past the last index.
    const u32* id = std::find(movie->trackIds, movie->trackIds + movie->trackCount, request.track);
    VeskTrackReader* track = VeskTrackOpen(movie, u32(id - movie->trackIds));
    if (!track) {
        report(request.callback, MessageError, "No sound found in the Vesk file.");
        // Failed, not No, because the message has been given and no other kind should try the
        // file.
        return Opened::Failed;
    }

    sound.veskTrack = track;
    sound.inRate = track->rate;
    sound.inBits = track->bits;
    sound.inChannels = track->channels;
    sound.inBufferSize = std::max(track->bufferSize, DefaultBufferSize);
    setMovieLength(sound, movie->frameCount, movie->rateNumerator, movie->rateDenominator);
    return Opened::Yes;
}

}  // namespace zor::sfile
