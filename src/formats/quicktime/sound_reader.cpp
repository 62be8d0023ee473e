// QTSFile: a sound track as PCM, converted a second at a time.
#include "core/message.h"
#include "formats/quicktime/idle_window.h"
#include "formats/quicktime/readers.h"
#include "zorutil/quicktime.h"

using namespace zor;
using namespace zor::qt;

namespace {

// The numbers by which QuickTime's users know these failures.
constexpr int NoDecompressor = -8961;
constexpr int EndOfFile = -39;

// Hosts know this tag from the profiler's report, so it stays fixed whatever the lines of this file.
constexpr AllocationTag RecordTag{Tag, 450};

constexpr u32 BufferSeconds = 2;
constexpr u32 SilenceBytes = 16;

// The pointers to track and description lead into source, so the movie must live as long as this
// record.
struct QTSFileState : QTSFile {
    Owned<Movie> source;
    const Track* sound;
    Owned<u8[]> buffer;
};

void writeSilence(const QTSFile& qts, u8* dest, u32 bytes) {
    // Wave files store 8-bit sound unsigned, with its middle at 0x80.
    std::fill_n(dest, bytes, qts.bits == 8 ? 0x80 : 0);
}

void toWavePcm(SoundCoding coding, u8* data, u32 bytes) {
    if (coding == SoundCoding::Signed8) {
        // Flipping the top bit moves the signed range up by 128: -128 becomes 0 and 0 becomes
        // 0x80.
        for (u32 i = 0; i < bytes; i++) data[i] ^= 0x80;
    } else if (coding == SoundCoding::BigEndian16) {
        for (u32 i = 0; i < bytes; i += 2) storeLe(data + i, loadBe<u16>(data + i));
    }
}

// Reads the media's sample frames from first on into the buffer; returns how many of them there were.
u32 readFrames(const QTSFileState& qts, u64 first, u32 frames) {
    const SampleTable& samples = qts.sound->samples;
    if (samples.count() == 0) return 0;
    // Fits the buffer because convertSpan asks for no more than BufferSeconds * rate frames.
    const u32 wanted = frames * qts.frameBytes;
    u32 done = 0;
    while (done < wanted) {
        // An extent ends with its chunk, so one stretch can take several reads. Past the last
        // sample it is empty, which ends the loop through got.
        const Extent extent = samples.extentFrom(first * qts.frameBytes + done);
        const u32 count = u32(std::min<u64>(extent.bytes, wanted - done));
        const u32 got = qts.source->read(extent.offset, qts.pcm + done, count);
        done += got;
        if (got == 0 || got < count) break;
    }
    // A short read can end inside a frame, and that part is dropped: 10 bytes at 4 a frame count
    // as 2 frames.
    frames = done / qts.frameBytes;
    toWavePcm(qts.sound->sound->coding, qts.pcm, frames * qts.frameBytes);
    return frames;
}

// False at the end of the track, and where the file does not hold it.
bool convertSpan(QTSFileState& qts) {
    const Edit& edit = qts.sound->editAt(qts.position);
    if (qts.position >= edit.end) return false;
    // One unit of track time counts as one sample frame. A call converts at most a second, never
    // more than the duration has left or the buffer holds, and stops at the end of the edit, so
    // the next call finds the next one.
    const u32 longest = std::min({qts.timeScale, qts.timeLeft, BufferSeconds * qts.rate});
    u32 frames = u32(std::min<u64>(longest, edit.end - qts.position));
    if (edit.empty) {
        writeSilence(qts, qts.pcm, frames * qts.frameBytes);
    } else {
        frames = readFrames(qts, edit.mediaStart + (qts.position - edit.start), frames);
    }
    qts.read = qts.pcm;
    qts.bytesLeft = frames * qts.frameBytes;
    qts.position += frames;
    qts.timeLeft -= frames;
    return frames != 0;
}

// The media's duration in bytes, but no more than the file can hold.
u32 totalBytes(const Movie& movie, const Track& track, u32 frameBytes) {
    // bytesBefore may not be asked when there are no samples.
    const u64 stored = track.samples.count() ? track.samples.bytesBefore(track.samples.count()) : 0;
    const u64 limit = std::min<u64>({stored, movie.fileSize, UINT32_MAX});
    // Rounds down to whole frames: with 100000 frames of 4 bytes and a limit of 399998 bytes,
    // 99999 frames or 399996 bytes remain.
    return u32(std::min(track.mediaDuration, limit / frameBytes)) * frameBytes;
}

const Track* enabledVideo(const Movie& movie) {
    for (u32 i = 0; const Track* video = movie.track(Media::Video, i); i++) {
        if (video->enabled) return video;
    }
    return nullptr;
}

QTSFile* failToDecompress(MessageCallback callback, int error) {
    report(callback, MessageWarning,
           "QuickTime was not able to decompress the audio track (error %d)!\n\n"
           "This means either the full version of QuickTime isn't installed,\n"
           "or your input file uses an obscure or broken audio codec.\n\n"
           "In either case, this means you can't export the audio in your movies.\n\n"
           "Please try redownloading and reinstalling QuickTime and choose\n"
           "the Full installation (sometimes uninstalling first helps).",
           error);
    return nullptr;
}

}  // namespace

ZOR_API(QTSFile*) QTSFileOpen(const char* name, uint32_t trackNumber, MessageCallback callback) {
    Owned<Movie> movie = openByName(name, nullptr);
    // Tracks are numbered from 1 here, and 0 means the first one too.
    const Track* track = movie ? movie->track(Media::Sound, trackNumber ? trackNumber - 1 : 0) : nullptr;
    // A file without such a track gives null with no warning; the callback hears only of sound
    // that cannot be decoded or read.
    if (!track || track->mediaDuration == 0) return nullptr;
    if (!track->sound || track->sound->coding == SoundCoding::Other) {
        return failToDecompress(callback, NoDecompressor);
    }

    Owned<QTSFileState> qts = allocateRecord<QTSFileState>(RecordTag);
    if (!qts) return nullptr;
    const SoundDescription& format = *track->sound;
    qts->rate = format.rate;
    qts->bits = format.bits;
    qts->channels = format.channels;
    qts->frameBytes = format.frameBytes();
    qts->total = totalBytes(*movie, *track, qts->frameBytes);
    averageRate(*movie, enabledVideo(*movie), qts->rateNum, qts->rateDen);
    qts->timeScale = track->timeScale;
    // The longer of the movie and the track counts. A movie of 1361 units at 600 a second is
    // 100033 units at 44100, which outlasts a track that ends at 100000.
    const u64 duration = std::max(u64{movie->duration} * track->timeScale / movie->timeScale, track->end());
    qts->timeLeft = qts->duration = u32(std::min<u64>(duration, UINT32_MAX));
    qts->buffer = allocateArray<u8>(CheckedSize(qts->rate) * qts->frameBytes * BufferSeconds, Tag);
    if (!qts->buffer) return nullptr;

    qts->pcm = qts->buffer.get();
    qts->movie = movie.get();
    qts->track = qts->sound = track;
    qts->exporter = &format;
    // Comes last because movie is empty afterwards. The Movie itself stays where it is, so the
    // pointers taken above remain valid.
    qts->source = std::move(movie);
    // Converts the first stretch now, so that sound the file does not hold is reported on opening.
    // On success the host owns the record until QTSFileClose.
    return convertSpan(*qts) ? qts.release() : failToDecompress(callback, EndOfFile);
}

ZOR_API(uint32_t) QTSFileGet(QTSFile* file, void* dest, uint32_t bytes) {
    QTSFileState& qts = *recordOf<QTSFileState>(file);
    u8* const out = static_cast<u8*>(dest);
    QTPumpMessages();

    u32 done = 0;
    // Hands out what is left in the buffer before converting more, so requests of any size join
    // without gaps.
    while (done < bytes && (qts.bytesLeft != 0 || convertSpan(qts))) {
        const u32 count = std::min(bytes - done, qts.bytesLeft);
        std::memcpy(out + done, qts.read, count);
        qts.read += count;
        qts.bytesLeft -= count;
        done += count;
    }
    // With nothing left to play, a request still gets up to 16 bytes of silence, so the return
    // value does not tell a caller that the track has ended.
    if (done == 0) {
        done = std::min(bytes, SilenceBytes);
        writeSilence(qts, out, done);
    }
    return done;
}

ZOR_API(void) QTSFileGoto(QTSFile* qts, uint32_t milliseconds) {
    // At 44100 units a second, 1500 milliseconds give position 66150.
    qts->position = u32(std::min<u64>(u64{qts->timeScale} * milliseconds / 1000, UINT32_MAX));
    // Drops sound converted for the old position, so the next QTSFileGet converts from the new
    // one.
    qts->bytesLeft = 0;
    // Beyond the end this gives 0 instead of wrapping, and convertSpan then finds nothing to play.
    qts->timeLeft = qts->duration - std::min(qts->position, qts->duration);
}

ZOR_API(void) QTSFileClose(QTSFile* qts) {
    // Leaving the scope frees the record with its buffer and its movie, so the track and movie
    // pointers that the host saw end here too.
    Owned<QTSFileState> closed(recordOf<QTSFileState>(qts));
}
