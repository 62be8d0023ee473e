#include "sfile/buffer.h"

#include "sfile/interface.h"
#include "sfile/open.h"

namespace zor::sfile {
namespace {

// Beyond inBufferSize, for the part of a frame that is left when a movie's whole frame of sound arrives.
constexpr u32 Slack = 4;

// Hosts know this tag from the profiler's report, so it stays fixed whatever the lines of this file.
constexpr AllocationTag BufferTag{"sFile", 853};

void moveUnreadTo(SFile& sound, u8* buffer) {
    const u32 unread = unreadBytes(sound);
    if (unread != 0) std::memmove(buffer, sound.inRead, unread);
    sound.inBuffer = sound.inRead = buffer;
    sound.inFill = buffer + unread;
}

void readOnce(SFileState& sound) {
    moveUnreadTo(sound, sound.inBuffer);
    const u32 room = sound.inBufferSize - unreadBytes(sound);
    const u32 wanted = u32(std::min<u64>(room, sound.skipBytes + sound.remaining));
    const u32 bytes = sound.source->read(sound, wanted);

    const u32 skipped = u32(std::min<u64>(bytes, sound.skipBytes));
    const u32 kept = u32(std::min<u64>(bytes - skipped, sound.remaining));
    if (skipped != 0) std::memmove(sound.inFill, sound.inFill + skipped, kept);
    sound.inFill += kept;
    sound.skipBytes -= skipped;
    sound.remaining -= kept;
    if (bytes == 0 || sound.exhausted) sound.remaining = sound.skipBytes = 0;
}

}  // namespace

bool growBuffer(SFileState& sound, u32 size) {
    if (sound.buffer && size <= sound.inBufferSize) return true;
    Owned<u8[]> buffer(
        static_cast<u8*>(zormalloc((CheckedSize(size) + Slack).value(), BufferTag.file, BufferTag.line)));
    sound.outOfMemory |= !buffer;
    if (!buffer) return false;
    moveUnreadTo(sound, buffer.get());
    sound.buffer = std::move(buffer);
    sound.inBufferSize = size;
    return true;
}

bool refill(SFileState& sound) {
    if (!growBuffer(sound, sound.inBufferSize)) sound.remaining = 0;
    while (unreadBytes(sound) < sound.inFrameBytes) {
        if (isUsedUp(sound)) {
            sound.ended = 1;
            return false;
        }
        readOnce(sound);
    }
    return true;
}

}  // namespace zor::sfile

bool zor::soundRanOutOfMemory(const SFile& sound) {
    return recordOf<sfile::SFileState>(&sound)->outOfMemory;
}
