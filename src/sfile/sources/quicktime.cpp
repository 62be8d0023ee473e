/*
 * Plays a movie's sound through a QTSFile kept in the record, with each call to it under the crash
 * guard. Opening copies the reader's format, length and frame rate into the record. If a selection
 * is made, startAt() keeps its start in milliseconds, and each later reset seeks there again.
 */
#include "zorutil/quicktime.h"
#include "sfile/source.h"

namespace zor::sfile {
namespace {

Opened open(SFileState& sound, const OpenRequest& request) {
    return guardedCall(Opened::No, [&] {
        sound.qtSound = QTSFileOpen(sound.name, request.track, request.callback);
        if (!sound.qtSound) return Opened::No;
        const QTSFile& reader = *sound.qtSound;
        sound.inRate = reader.rate;
        sound.inBits = reader.bits;
        sound.inChannels = reader.channels;
        sound.total = reader.total;
        sound.frameRateNumerator = reader.rateNum;
        sound.frameRateDenominator = reader.rateDen;
        return Opened::Yes;
    });
}

void reset(SFileState& sound) {
    guardedReset(sound, [&] { QTSFileGoto(sound.qtSound, sound.qtStartMs); });
}

bool startAt(SFileState& sound, u32 milliseconds, u64) {
    return guardedCall(false, [&] {
        // The start is stored, not just sought, because reset() goes back to it.
        sound.qtStartMs = milliseconds;
        QTSFileGoto(sound.qtSound, sound.qtStartMs);
        return true;
    });
}

u32 read(SFileState& sound, u32 wanted) {
    return guardedCall(0u, [&] { return QTSFileGet(sound.qtSound, sound.inFill, wanted); });
}

void close(SFileState& sound) {
    static_cast<void>(os::guarded([&] { QTSFileClose(sound.qtSound); }));
    // Cleared outside the guard, so this also happens when closing crashes.
    sound.qtSound = nullptr;
}

}  // namespace

constinit const SoundSource QuickTimeSource{
    .kind = SFileQuickTime,
    .typeText = "QuickTime",
    .defaultExtension = ".mov",
    .open = open,
    .startAt = startAt,
    .read = read,
    .reset = reset,
    .close = close,
};

}  // namespace zor::sfile
