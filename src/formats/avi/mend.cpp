/*
 * Walks the chunks of a finished AVI file and overwrites header fields and index entries in place,
 * so that no chunk moves or changes size. mendFile keeps the position of the last stream header
 * until that stream's format arrives, because mendStream needs both. The result joins two things:
 * whether the writes reached the file and whether a long enough index was found.
 */
#include "formats/avi/mend.h"

#include "core/bytes.h"
#include "core/file.h"

namespace zor::avi {
namespace {

// Offsets within the file's header, a stream's header and a stream's format.
constexpr u32 FrameTimeOffset = 0;
constexpr u32 TotalFramesOffset = 16;
constexpr u32 HandlerOffset = 4;
constexpr u32 LengthOffset = 32;
constexpr u32 CompressionOffset = 16;

struct IndexEntry {
    u32 id, flags, offset, size;
};

constexpr u32 TakesNoTime = 0x100;

u32 wordAt(ZorFile* file, u64 position) {
    ZorFileSetPos(file, position);
    return ZorFileGet32(file);
}

// Writes only on a difference, so a correct file stays untouched. The position is set again
// because the comparison has moved it.
void setWord(ZorFile* file, u64 position, u32 value) {
    if (wordAt(file, position) == value) return;
    ZorFileSetPos(file, position);
    ZorFilePut32(file, value);
}

void mendStream(ZorFile* file, u64 header, u64 format, const Contents& contents) {
    const bool isVideo = wordAt(file, header) == fourCc("vids");
    setWord(file, header + LengthOffset, isVideo ? contents.frames : contents.soundSamples);
    // Compression 0 means plain RGB, which no codec has to decode.
    if (isVideo && wordAt(file, format + CompressionOffset) == 0)
        setWord(file, header + HandlerOffset, fourCc("DIB "));
}

// A garbled entry lacks the stream's number, points behind the chunk's header and counts colours.
void mendIndex(ZorFile* file, u64 start, u64 end) {
    for (u64 at = start; at < end; at += sizeof(IndexEntry)) {
        ZorFileSetPos(file, at);
        IndexEntry entry;
        if (!readExactly(file, &entry, sizeof entry)) return;
        // A mended entry has another id, so a second run passes over it.
        if (entry.id != fourCc("pc\0\0")) continue;
        // The right side is worked out from the old entry before it is replaced. Offset 1008 and
        // size 256 become offset 1000 and size 1028: 4 bytes of palette head and 4 for each
        // colour.
        entry = {fourCc("00pc"), TakesNoTime, entry.offset - 8, 4 + entry.size * 4};
        ZorFileSetPos(file, at);
        ZorFilePut(file, &entry, sizeof entry);
    }
}

}  // namespace

bool mendFile(const char* name, const Contents& contents) {
    const OwnedFile owner(ZorFileOpen(0, name, ZorFileReadWrite));
    ZorFile* const file = owner.get();
    if (!file || wordAt(file, 8) != fourCc("AVI ") || wordAt(file, 20) != fourCc("hdrl")) return false;
    // The size at offset 4 leaves out the 8 bytes before the list's contents. A file shorter than
    // it claims is refused before anything is changed.
    if (u64{wordAt(file, 4)} + 8 > ZorFileSize(file)) return false;

    bool isWhole = contents.frames == 0;  // the index is written last
    u64 streamHeader = 0;
    for (u64 chunk = 12; chunk < ZorFileSize(file);) {
        const u32 id = wordAt(file, chunk);
        u32 size = ZorFileGet32(file);
        const u64 body = chunk + 8;
        // The list's type is read right behind its size. Stepping over those 4 bytes alone leads
        // to the first chunk inside, while the movi list is passed as a whole.
        if (id == fourCc("LIST") && ZorFileGet32(file) != fourCc("movi")) {
            size = 4;  // its chunks are walked too
        } else if (id == fourCc("avih")) {
            setWord(file, body + FrameTimeOffset, contents.frameMicroseconds);
            setWord(file, body + TotalFramesOffset, contents.frames);
        } else if (id == fourCc("strh")) {
            streamHeader = body;
        } else if (id == fourCc("strf") && streamHeader != 0) {
            mendStream(file, streamHeader, body, contents);
        } else if (id == fourCc("idx1")) {
            // An entry takes 16 bytes, so an index of 160 bytes has 10 entries and is enough for
            // up to 10 frames.
            isWhole = size / sizeof(IndexEntry) >= contents.frames && body + size <= ZorFileSize(file);
            mendIndex(file, body, body + size);
        }
        // Chunks start at even offsets: one of 5 bytes is followed by a byte of padding.
        chunk = body + size + size % 2;
    }
    return flushSucceeds(file) && isWhole;
}

}  // namespace zor::avi
