#include "gfile/list.h"

#include "core/message.h"
#include "gfile/geometry.h"
#include "gfile/messages.h"
#include "gfile/read.h"

namespace zor::gfile {
namespace {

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

// The files may have changed since the list was opened; its buffers are for the sizes found then.
bool openNextEntry(Record& gf) {
    hold(gf.entry, gf.listEntry, nullptr);
    ListEntry next;
    const char* failed = gf.name;
    const bool atEnd = !GFileNextListEntry(gf, next);  // and then it starts over
    if (!atEnd || GFileNextListEntry(gf, next)) {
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
    while (openNextEntry(gf)) {
        if (frames < gf.entry->outFrameCount) {
            leaveOutFrames(*gf.entry, frames);
            return true;
        }
        frames -= gf.entry->outFrameCount;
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
constexpr Source listSource{nullptr, nullptr, readList, resetList};

}  // namespace

bool namesList(const char* name) {
    return isPattern(name) || extensionIs(name, ".LST");
}

bool openList(Record& gf) {
    const auto refuse = [&] {
        reportNotOpened(gf.callback, gf.name);
        return false;
    };
    if (!isPattern(gf.name) && !hold(gf.file, gf.listFile, openForReading(gf.name, 4096))) return refuse();

    SourceInfo list{.kind = GFileList,
                    .typeText = "List",
                    .width = 0,
                    .height = 0,
                    .depth = 0,
                    .frames = 0,
                    .hasAlpha = true};
    for (ListEntry next; GFileNextListEntry(gf, next);) {
        report(gf.callback, MessageProgress, "Opening %s...", next.name);
        const Owned<Record> entry = openEntry(gf, next);
        if (!entry) return false;
        if (!addEntry(list, *entry)) return refuse();
        gf.fileSize += entry->fileSize;
    }
    if (list.frames == 0) {
        report(gf.callback, MessageError, "No files in the list file.");
        return false;
    }
    accept(gf, list);
    gf.source = &listSource;
    return true;
}

}  // namespace zor::gfile
