#include "gfile/list.h"

#include "core/message.h"
#include "gfile/geometry.h"
#include "gfile/messages.h"
#include "gfile/read.h"

namespace zor::gfile {
namespace {

// A line of a few bytes can ask for billions of rounds. After this many entries, repeated rounds are counted
// without being opened and announced again.
constexpr u32 PatientEntries = 256;

// The depth alone does not bound the work, as lists of lists multiply.
constexpr u32 MostInnerLists = 10000;

Owned<Record> openEntry(const Record& gf, const ListEntry& entry) {
    OpenSettings settings = inheritedSettings(gf);
    settings.startFrame = i32(entry.start);
    settings.endFrame = i32(entry.end);
    settings.nesting++;
    return openRecord(entry.name, settings);
}

// False when the count of frames wraps.
bool addEntry(SourceInfo& list, const GFile& entry) {
    if (list.frames == 0) list.rate = {entry.outRateNum, entry.outRateDen};
    list.width = std::max(list.width, entry.scaledWidth);
    list.height = std::max(list.height, entry.scaledHeight);
    list.depth = std::max(list.depth, entry.pipeDepth);
    list.hasSound |= entry.hasSound != 0;
    list.hasAlpha &= entry.hasAlpha != 0;
    return !__builtin_add_overflow(list.frames, entry.outFrameCount, &list.frames);
}

// At the end of a round of so many frames and bytes: adds the line's other rounds. False when the count of
// frames wraps.
bool addOtherRounds(Record& gf, SourceInfo& list, u32 frames, u64 bytes) {
    const u32 rounds = skipRounds(gf, UINT32_MAX);
    gf.fileSize += bytes * rounds;
    return !__builtin_add_overflow(list.frames, u64{frames} * rounds, &list.frames);
}

// Opens the entries in turn. False on failure, whose reason has gone to the callback.
bool measure(Record& gf, SourceInfo& list) {
    u32 framesBeforeRound = 0;
    u64 bytesBeforeRound = 0;
    for (ListEntry next; GFileNextListEntry(gf, next);) {
        report(gf.callback, MessageProgress, "Opening %s...", next.name);
        const Owned<Record> entry = openEntry(gf, next);
        if (!entry) return false;
        gf.fileSize += entry->fileSize;
        gf.entriesOpened += 1 + entry->entriesOpened;
        if (entry->kind == GFileList) gf.listsOpened += 1 + entry->listsOpened;

        bool fits = addEntry(list, *entry) && gf.listsOpened <= MostInnerLists;
        if (endsRound(gf)) {
            if (gf.entriesOpened >= PatientEntries) {
                fits &=
                    addOtherRounds(gf, list, list.frames - framesBeforeRound, gf.fileSize - bytesBeforeRound);
            }
            framesBeforeRound = list.frames;
            bytesBeforeRound = gf.fileSize;
        }
        if (!fits) {
            reportNotOpened(gf.callback, gf.name);
            return false;
        }
    }
    return true;
}

// The files may have changed since the list was opened; its buffers are for the sizes found then.
bool openNextEntry(Record& gf) {
    hold(gf.entry, gf.listEntry, nullptr);
    ListEntry next;
    const char* failed = gf.name;
    const bool atEnd = !GFileNextListEntry(gf, next);  // and then it starts over
    if (!atEnd || GFileNextListEntry(gf, next)) {
        report(gf.callback, MessageProgress, "Opening %s...", next.name);
        Owned<Record> entry = openEntry(gf, next);
        if (!entry) return false;
        if (entry->scaledWidth <= gf.srcWidth && entry->scaledHeight <= gf.srcHeight) {
            return hold(gf.entry, gf.listEntry, std::move(entry));
        }
        failed = next.name;
    }
    reportNotOpened(gf.callback, failed);
    return false;
}

// Opens the entry that goes on after so many of the list's frames.
bool openEntryAfter(Record& gf, u32 frames) {
    for (u32 roundFrames = 0; openNextEntry(gf);) {
        if (frames < gf.entry->outFrameCount) {
            leaveOutFrames(*gf.entry, frames);
            return true;
        }
        frames -= gf.entry->outFrameCount;
        roundFrames += gf.entry->outFrameCount;
        if (endsRound(gf)) {
            frames -= roundFrames * skipRounds(gf, frames / std::max(roundFrames, 1u));
            roundFrames = 0;
        }
    }
    return false;
}

ReadResult readList(Record& gf) {
    if ((!gf.entry || gf.entry->endReached) && !openEntryAfter(gf, gf.started ? 0 : gf.firstFrame)) {
        return ReadResult::Missing;
    }
    Record& entry = *gf.entry;
    Filters filters = gf.filters;
    filters.tone.levels = 0;
    const ReadResult result = GFileReadRateConverted(entry, filters);
    if (result == ReadResult::OutOfMemory) return result;
    if (entry.frameMissing) return ReadResult::Missing;

    gf.frame = entry.frame;
    gf.imagePalette = entry.imagePalette;
    gf.frameBytes = entry.frameBytes;
    // An entry's palette starts black, so to the entry itself a black one is no change.
    const bool changed =
        result == ReadResult::NewPalette ||
        (entry.frame.depth <= 8 && std::memcmp(&gf.srcPalette, &entry.srcPalette, sizeof(RgbPalette)) != 0);
    if (changed) gf.srcPalette = entry.srcPalette;
    return paletteResult(changed);
}

void resetList(Record& gf) {
    hold(gf.entry, gf.listEntry, nullptr);
    if (gf.listFile) ZorFileSetPos(gf.listFile, 0);
    gf.seqNext = gf.seqLimit = 0;
    gf.listRepeat = 0;
}

// openList stands in for the open: a list is told by its name, and explains its failures itself.
constexpr Source ListSource{.read = readList, .reset = resetList};

}  // namespace

bool namesList(const char* name) {
    return namesPattern(name) || extensionIs(name, ".LST");
}

bool openList(Record& gf) {
    if (!namesPattern(gf.name) && !hold(gf.file, gf.listFile, openForReading(gf.name, 4096))) {
        reportNotOpened(gf.callback, gf.name);
        return false;
    }

    SourceInfo list{.kind = GFileList,
                    .typeText = "List",
                    .width = 0,
                    .height = 0,
                    .depth = 0,
                    .frames = 0,
                    .hasAlpha = true};
    if (!measure(gf, list)) return false;
    if (list.frames == 0) {
        report(gf.callback, MessageError, "No files in the list file.");
        return false;
    }
    accept(gf, list);
    gf.source = &ListSource;
    return true;
}

}  // namespace zor::gfile
