// The buffer between a source and the conversion.
#pragma once

#include "sfile/source.h"

namespace zor::sfile {

inline u32 unreadBytes(const SFile& sound) {
    return u32(sound.inFill - sound.inRead);
}

inline bool isUsedUp(const SFile& sound) {
    const u32 unread = unreadBytes(sound);
    return unread < sound.inFrameBytes && unread + sound.remaining < sound.inFrameBytes;
}

// Reads from the source until a whole frame is unread. When there is none left, sets ended and returns false.
bool refill(SFileState& sound);

inline bool hasFrame(SFileState& sound) {
    return unreadBytes(sound) >= sound.inFrameBytes || refill(sound);
}

// Passes over frames that have been used, and sets ended after the last.
inline void consume(SFile& sound, u32 frames) {
    sound.inRead += frames * sound.inFrameBytes;
    sound.inFrames += frames;
    if (isUsedUp(sound)) sound.ended = 1;
}

}  // namespace zor::sfile
