#include "sfile/list.h"

#include "core/file.h"
#include "core/message.h"
#include "core/paths.h"
#include "formats/list/list_line.h"
#include "sfile/interface.h"
#include "sfile/list_entries.h"
#include "sfile/open.h"

namespace zor::sfile {
namespace {

// Lists may name lists, themselves included. The depth alone does not bound the work: a few such lines
// multiply, and a pattern can ask for billions of files that are not there.
constexpr u32 MaxDepth = 16;
constexpr u32 MaxEntries = 1 << 16;

// A list's source format is its output format, which its entries deliver.
OwnedSound openEntry(const SFileState& list, const ListEntry& entry, u32* entriesLeft, u64 startDelay = 0) {
    // A pattern may have thousands of gaps, and the system's readers are slow to find that a file is not
    // there.
    if (entry.numbered && HasExtension(entry.name) && !openForReading(entry.name)) return nullptr;
    return openSound({.name = entry.name,
                      .outRate = list.inRate,
                      .outBits = list.inBits,
                      .outChannels = list.inChannels,
                      .start = i32(0 - entry.start),
                      .end = i32(0 - entry.end),
                      .startDelay = startDelay,
                      .depth = list.depth + 1,
                      .entriesLeft = entriesLeft});
}

// Adds up the entries; the first that opens settles the format. False when there are too many.
bool measure(SFileState& list, u32& entriesLeft) {
    for (ListEntry entry; SFileNextListEntry(list, entry);) {
        if (entriesLeft == 0) return false;
        entriesLeft--;
        const u32 times = 1 + skipRepetitions(list, entry);
        const OwnedSound sound = openEntry(list, entry, &entriesLeft);
        if (!sound) continue;
        list.inRate = sound->outRate;
        list.inBits = sound->outBits;
        list.inChannels = sound->outChannels;
        list.total = std::min(list.total + scaled(totalOutputBytes(*sound), times, 1), LargestAmount);
    }
    return entriesLeft != 0;
}

Opened open(SFileState& list, const OpenRequest& request) {
    if (list.depth >= MaxDepth) return Opened::Failed;
    if (!isPattern(list.name)) {
        list.listFile = ZorFileOpen(4096, list.name, ZorFileReadOnly);
        if (!list.listFile) return Opened::Failed;
    }
    list.inBufferSize = 0;
    list.inRate = request.outRate;
    list.inBits = request.outBits;
    list.inChannels = request.outChannels;

    u32 entriesLeft = MaxEntries;
    if (!measure(list, request.entriesLeft ? *request.entriesLeft : entriesLeft)) return Opened::No;
    if (list.total == 0) {
        report(request.callback, MessageError, "No files in the list file.");
        return Opened::Failed;
    }
    rewindEntries(list);
    return Opened::Yes;
}

// Opens the entry where the selection reaches into it; otherwise passes over it and its repetitions.
OwnedSound openSelectedPart(SFileState& list, const ListEntry& entry) {
    OwnedSound sound = openEntry(list, entry, nullptr);
    if (!sound || list.skipBytes == 0) return sound;

    const u64 length = totalOutputBytes(*sound);
    if (length <= list.skipBytes) {
        list.skipBytes -= length;
        list.skipBytes -= length * skipRepetitions(list, entry, list.skipBytes / std::max<u64>(length, 1));
        return nullptr;
    }
    sound.reset();
    const u64 delay = scaled(std::exchange(list.skipBytes, 0), 1000, outBytesPerSecond(list));
    return openEntry(list, entry, nullptr, delay);
}

void closeEntry(SFileState& list) {
    if (list.entry) list.outOfMemory |= soundRanOutOfMemory(*list.entry);
    SFileClose(std::exchange(list.entry, nullptr));
}

// Takes the bytes from the first entry that still has some; 0 when none has.
u32 getFromEntries(SFileState& list, void* dest, u32 bytes) {
    if (list.entry) {
        if (const u32 got = SFileGet(list.entry, dest, bytes)) return got;
        closeEntry(list);
    }
    for (ListEntry entry; SFileNextListEntry(list, entry); closeEntry(list)) {
        const u64 skipBefore = list.skipBytes;
        list.entry = openSelectedPart(list, entry).release();
        if (const u32 got = list.entry ? SFileGet(list.entry, dest, bytes) : 0) return got;

        // An entry that has nothing to give, from its very start, has no more when it is repeated.
        if (skipBefore == list.skipBytes) skipRepetitions(list, entry);
    }
    return 0;
}

void reset(SFileState& list) {
    closeEntry(list);
    rewindEntries(list);
}

void close(SFileState& list) {
    closeEntry(list);
    ZorFileClose(std::exchange(list.listFile, nullptr));
}

}  // namespace

constinit const SoundSource ListSource{
    .kind = SFileList,
    .typeText = "List",
    .defaultExtension = ".wav",
    .open = open,
    .reset = reset,
    .close = close,
};

bool namesList(const char* name) {
    return isPattern(name) || extensionIs(name, ".LST");
}

u32 getFromList(SFileState& list, void* dest, u32 bytes) {
    const u32 wanted = wholeFrames(u32(std::min<u64>(bytes, list.remaining)), list.outFrameBytes);
    const u32 got = wanted != 0 ? getFromEntries(list, dest, wanted) : 0;
    list.remaining -= got;
    list.ended = list.remaining < list.outFrameBytes || (wanted != 0 && got == 0);
    return got;
}

}  // namespace zor::sfile
