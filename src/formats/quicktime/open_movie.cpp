// From a file to a Movie.
#include "formats/quicktime/atoms.h"
#include "formats/quicktime/movie.h"
#include "formats/stills/kit.h"

namespace zor::qt {
namespace {

// Counts the track atoms looked at, those of other media included. Tracks beyond that number are
// left out without an error.
constexpr u32 MostTracks = 256;
constexpr u32 MostFileAtoms = 4096;  // looked at in search of the header

struct Timing {
    u32 scale;
    u64 duration;

    // Movie and Track promise a time scale other than 0, and the upper bound keeps LongestTime *
    // scale in readTrack within 62 bits.
    bool usable() const { return scale != 0 && scale <= LongestTime; }
};

// The headers of a movie and of its media start alike.
Timing readTiming(ByteSpan atom) {
    VersionedReader reader(atom);
    reader.skip(2 * reader.timeBytes());  // created, modified
    const u32 scale = reader.be32();
    return {scale, reader.time()};
}

void readTrackHeader(Track& track, ByteSpan atom) {
    constexpr u32 Enabled = 1;
    VersionedReader reader(atom);
    track.enabled = reader.flags() & Enabled;
    // Three times at the width that the version sets, then 8 bytes of id and reserved space and 16
    // from there to the matrix.
    reader.skip(3 * reader.timeBytes() + 24);  // times, id, layer, group, volume
    i32 matrix[9];
    for (i32& element : matrix) element = i32(reader.be32());

    // Of the matrix only the scaling counts. Both factors have 16 fraction bits.
    const auto shown = [&](i32 factor) {
        // Size and factor have 16 fraction bits each, so the product has 32, and adding 0x80000000
        // rounds to the nearest pixel. A stored 320.0 with a factor of 2.0 gives 640. A factor of
        // 0 or below counts as 1.
        const u64 size = reader.be32();
        return u32((size * (factor > 0 ? u32(factor) : 0x10000) + 0x80000000) >> 32);
    };
    // Width and height follow the matrix in the atom and each call reads the next value, so these
    // two calls must keep their order.
    track.width = shown(matrix[0]);
    track.height = shown(matrix[4]);
}

bool holdsItsOwnData(ByteSpan mediaInformation) {
    constexpr u32 SelfReference = 1;
    VersionedReader reader(findAtom(findAtom(mediaInformation, "dinf"), "dref"));
    // A list without entries counts as the file's own data. An entry takes at least 12 bytes:
    // size, type and flags.
    if (reader.count(12) == 0) return true;
    reader.skip(8);  // the first reference's size and type
    return reader.be32() & SelfReference;
}

// Empty unless all entries are alike.
ByteSpan soleDescription(ByteSpan atom) {
    VersionedReader reader(atom);
    const u32 count = reader.count(16);
    // The size is read through a second reader, so that the entry taken still begins with its own
    // size field.
    const auto nextEntry = [&] { return reader.take(ByteReader(reader.rest()).be32()); };
    if (count == 0) return {};
    const ByteSpan first = nextEntry();
    for (u32 i = 1; i < count; i++) {
        // The sample table skips the number of the description that a chunk uses, so one
        // description serves the track only when all entries match byte for byte.
        if (!std::ranges::equal(nextEntry(), first)) return {};
    }
    return first;
}

bool playWhole(Track& track) {
    if (!track.edits.allocate(1)) return false;
    // Sets only the end. The start in track and media must be 0 and the edit not empty, so this
    // needs allocate to hand out zeroed entries.
    track.edits[0].end = track.mediaDuration;
    return true;
}

bool readEdits(const Movie& movie, Track& track, ByteSpan atom) {
    VersionedReader reader(atom);
    const u32 count = reader.count(2 * reader.timeBytes() + 4);
    if (count == 0) return playWhole(track);
    if (!track.edits.allocate(count)) return false;

    u64 movieTime = 0;
    for (Edit& edit : track.edits) {
        // Converts the running movie time instead of adding up converted lengths, so rounding does
        // not pile up and each edit starts where the one before ended. At 600 movie and 44100
        // track units a second, two edits of length 1 end at 74 and 147, not at 74 and 148.
        edit.start = movie.toTrackTime(track, movieTime);
        movieTime += std::min(reader.time(), LongestTime - movieTime);
        edit.end = movie.toTrackTime(track, movieTime);
        const i64 mediaStart = reader.signedTime();
        // A negative media time marks a stretch of nothing, and a start at or past the media's end
        // is treated alike. Its mediaStart becomes 0, so that mediaLeft below cannot wrap.
        edit.empty = mediaStart < 0 || u64(mediaStart) >= track.mediaDuration;
        edit.mediaStart = edit.empty ? 0 : u64(mediaStart);
        reader.skip(4);  // the rate, taken as 1
    }

    // Lengths are stored in the movie's coarser units, which must not cost the media its last samples.
    Edit& last = track.edits[count - 1];
    // Ends the last edit with the media when that end lies less than a movie unit beyond the
    // stored one, or before it. With the scales 600 and 44100, media of 100000 units is stored as
    // 1360 movie units, or 99960. One unit more reaches 100034, so the end becomes 100000.
    const u64 mediaLeft = track.mediaDuration - last.mediaStart;
    if (!last.empty && mediaLeft <= movie.toTrackTime(track, movieTime + 1) - last.start) {
        last.end = last.start + mediaLeft;
    }
    return true;
}

std::optional<Media> mediaOf(ByteSpan mediaAtom) {
    VersionedReader reader(findAtom(mediaAtom, "hdlr"));
    reader.skip(4);  // the kind of handler
    switch (reader.le32()) {
    case fourCc("vide"): return Media::Video;
    case fourCc("soun"): return Media::Sound;
    default: return {};
    }
}

// Null, which makes the whole movie fail, when memory runs out or the time scale is unusable. A
// track whose description or samples are of no use is still returned, without them.
Owned<Track> readTrack(const Movie& movie, ByteSpan atom, Media media) {
    const ByteSpan mediaAtom = findAtom(atom, "mdia");
    const ByteSpan information = findAtom(mediaAtom, "minf");
    const ByteSpan tables = findAtom(information, "stbl");
    const Timing timing = readTiming(findAtom(mediaAtom, "mdhd"));
    Owned<Track> track = allocateRecord<Track>(Tag);
    if (!track || !timing.usable()) return nullptr;

    track->media = media;
    track->timeScale = timing.scale;
    track->mediaDuration = std::min(timing.duration, u64{LongestTime} * timing.scale);
    readTrackHeader(*track, findAtom(atom, "tkhd"));
    if (holdsItsOwnData(information)) {
        const ByteSpan description = soleDescription(findAtom(tables, "stsd"));
        if (media == Media::Video) track->video = describeVideo(description);
        if (media == Media::Sound) track->sound = describeSound(description);
    }
    // Converts with timeScale and compares with mediaDuration, so both must be set by now.
    if (!readEdits(movie, *track, findAtom(findAtom(atom, "edts"), "elst"))) return nullptr;

    const bool isPcm = track->sound && track->sound->coding != SoundCoding::Other;
    // Needs the sound description read above: a 16-bit stereo track stores sample size 1, which
    // must count as 4 bytes for positions in its data to be right.
    if (!track->samples.read(tables, isPcm ? track->sound->frameBytes() : 1)) return nullptr;
    return track;
}

bool readTracks(Movie& movie, ByteSpan atoms) {
    // Points to the slot that the next track goes into, so the list keeps the file's order and
    // skipped media leave no gap.
    Owned<Track>* link = &movie.tracks;
    for (u32 i = 0; i < MostTracks; i++) {
        const ByteSpan atom = takeAtom(atoms, "trak");
        if (atom.empty()) break;
        const std::optional<Media> media = mediaOf(findAtom(atom, "mdia"));
        if (!media) continue;
        *link = readTrack(movie, atom, *media);
        if (!*link) return false;
        link = &(*link)->next;
    }
    return true;
}

bool loadHeader(const Movie& movie, Table<u8>& header) {
    u64 offset = 0;
    for (u32 i = 0; i < MostFileAtoms; i++) {
        u8 bytes[LargestAtomHeader];
        const u32 count = movie.read(offset, bytes, sizeof bytes);
        const AtomHeader atom = readAtomHeader({bytes, count}, movie.fileSize - offset);
        if (atom.type == 0) break;
        offset += atom.headerBytes;
        if (atom.type == fourCc("moov")) {
            const u32 size = u32(atom.bodyBytes);
            // The length was cut to 32 bits above, so the full one must pass CheckedSize before
            // size is used. A header that cannot be read whole counts as none.
            return CheckedSize(atom.bodyBytes).valid() && header.allocate(size) &&
                   movie.read(offset, header.begin(), size) == size;
        }
        offset += atom.bodyBytes;
    }
    return false;
}

// Leaves time scale, duration and tracks for the caller to fill in.
Owned<Movie> openFile(const char* path) {
    Owned<Movie> movie = allocateRecord<Movie>(Tag);
    if (!movie) return nullptr;
    movie->file = openForReading(path);
    if (!movie->file) return nullptr;
    movie->fileSize = ZorFileSize(movie->file.get());
    return movie;
}

}  // namespace

Owned<Movie> openMovie(const char* path) {
    Owned<Movie> movie = openFile(path);
    // Freed on return, so no track may keep a span into it.
    Table<u8> header;
    if (!movie || !loadHeader(*movie, header)) return nullptr;

    const ByteSpan atoms(header.begin(), header.size());
    const Timing timing = readTiming(findAtom(atoms, "mvhd"));
    if (!timing.usable() || timing.duration == 0 || timing.duration > LongestTime) return nullptr;
    movie->timeScale = timing.scale;
    movie->duration = u32(timing.duration);
    return readTracks(*movie, atoms) ? std::move(movie) : nullptr;
}

Owned<Movie> importJpeg(const char* path) {
    // A fifteenth of a second, as for every still.
    constexpr u32 TimeScale = 600;
    constexpr u32 Duration = 40;

    VicInfo info;
    if (VicJpegInfo(path, &info) != VicOk) return nullptr;
    Owned<Movie> movie = openFile(path);
    // The whole file becomes one sample, whose size the sample table holds in 32 bits.
    if (!movie || movie->fileSize == 0 || !CheckedSize(movie->fileSize).valid()) return nullptr;
    movie->timeScale = TimeScale;
    movie->duration = Duration;
    movie->tracks = allocateRecord<Track>(Tag);
    if (!movie->tracks) return nullptr;

    Track& track = *movie->tracks;
    track.media = Media::Video;
    track.enabled = true;
    track.timeScale = TimeScale;
    track.mediaDuration = Duration;
    track.video = VideoDescription{VideoCoding::Jpeg, info.width, info.height, 24, {}};
    return playWhole(track) && track.samples.holdOne({0, movie->fileSize}, Duration) ? std::move(movie)
                                                                                     : nullptr;
}

}  // namespace zor::qt
