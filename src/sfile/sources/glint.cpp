// A sound track of a Glint movie.
#include <algorithm>
#include <bit>

#include "core/message.h"
#include "glint/glint.h"
#include "sfile/interface.h"
#include "sfile/sources/movies.h"

namespace zor::sfile {
namespace {

// The buffer starts with room for two seconds of source sound; read() enlarges it when a frame
// needs more.
constexpr u32 BufferSeconds = 2;
constexpr u32 FrameTimesPerSecond = 100000;

// A frame that claims more sound than this, and more than the buffer holds, is dropped.
constexpr u32 LargestGrownBuffer = 16 << 20;

GlintInstance* movieOf(SFile& sound) {
    return static_cast<GlintInstance*>(sound.glint);
}

Opened open(SFileState& sound, const OpenRequest& request) {
    sound.glint = GlintOpen(sound.name, GlintFromName);
    return sound.glint ? chooseGlintTrack(sound, request) : Opened::No;
}

// Sound comes by whole movie frames, so the wanted size is ignored and up to inBufferSize bytes
// are written.
u32 read(SFileState& sound, u32) {
    GlintInstance* movie = movieOf(sound);
    // Dividing by the bit of track 0 shifts the mask down, so that its one set bit stands at the
    // track's index.
    const u32 track = u32(std::countr_zero(sound.glintTrackMask / glintTrackBit(0)));
    u32 bytes = 0;
    // A return of 0 would end the sound, so frames without any are passed over until one gives
    // bytes or the movie ends.
    while (bytes == 0 && !sound.exhausted) {
        const u32 needed = glintTrackAudioSize(track, movie);
        if (needed <= LargestGrownBuffer) growBuffer(sound, needed);
        bytes = GlintReadTrackAudio(sound.glintTrackMask, movie, {sound.inFill, sound.inBufferSize});
        // On the last frame, or after a read error, the movie is not advanced. The bytes just read
        // are still returned, and the next call returns 0.
        sound.exhausted = movie->frameIndex + 1 >= movie->header.frames || movie->readError;
        if (!sound.exhausted) GlintAdvanceFrame(movie);
    }
    return bytes;
}

// As the same bytes come again, so does the first frame's sound, which the rewind alone would fade in.
void reset(SFileState& sound) {
    GlintRewind(movieOf(sound));
    GlintRestartTrackAudio(movieOf(sound));
}

void close(SFileState& sound) {
    GlintClose(movieOf(sound));
    sound.glint = nullptr;
    sound.glintTrackMask = 0;
    // The executable's file is closed after the movie that was opened from it.
    closeCarrier(sound);
}

}  // namespace

constinit const SoundSource GlintSource{
    .kind = SFileGlint,
    .typeText = "Glint",
    .defaultExtension = ".gln",
    .open = open,
    .read = read,
    .reset = reset,
    .close = close,
};

Opened chooseGlintTrack(SFileState& sound, const OpenRequest& request) {
    const GlintInstance* movie = movieOf(sound);
    const GlintAudioWord* tracks = movie->header.audio;
    // Requested tracks count from 1, and a number above the last is cut to the last: 2 gives index
    // 1. With 0 the loop below looks for the first track that has a format word, and stops at the
    // last one.
    u32 index = request.track != 0 ? std::min(request.track, GlintTrackCount) - 1 : 0;
    while (request.track == 0 && tracks[index].word == 0 && index + 1 < GlintTrackCount) index++;
    if (tracks[index].word == 0) {
        report(request.callback, MessageError, "%s",
               request.track == 0 ? "No sound found in the Glint file."
                                  : "No sound found in the specified Glint track.");
        // The file is a Glint movie, so Failed keeps the other kinds from trying it and a second
        // message from following.
        return Opened::Failed;
    }

    sound.glintTrackMask = glintTrackBit(index);
    sound.inRate = tracks[index].rate();
    sound.inBits = tracks[index].bits();
    sound.inChannels = tracks[index].channels();
    // This and the movie length are worked out from the format, so they come after it. For 22050
    // Hz in 16-bit mono the buffer is 88200 bytes.
    sound.inBufferSize = u32(BufferSeconds * inBytesPerSecond(sound));
    // The rate is 100000 / frameTime, so a frameTime of 10000 means 10 frames a second.
    setMovieLength(sound, movie->header.frames, FrameTimesPerSecond, movie->frameTime);
    return Opened::Yes;
}

}  // namespace zor::sfile
