#include "zorutil/quicktime.h"
#include "sfile/source.h"

namespace zor::sfile {
namespace {

Opened open(SFileState& sound, const OpenRequest& request) {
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
}

void reset(SFileState& sound) {
    QTSFileGoto(sound.qtSound, sound.qtStartMs);
}

void startAt(SFileState& sound, u32 milliseconds, u64) {
    sound.qtStartMs = milliseconds;
    reset(sound);
}

u32 read(SFileState& sound, u32 wanted) {
    return QTSFileGet(sound.qtSound, sound.inFill, wanted);
}

void close(SFileState& sound) {
    QTSFileClose(std::exchange(sound.qtSound, nullptr));
}

}  // namespace

constinit const SoundSource QuickTimeSource{.kind = SFileQuickTime,
                                            .typeText = "QuickTime",
                                            .defaultExtension = ".mov",
                                            .guarded = true,
                                            .open = open,
                                            .startAt = startAt,
                                            .read = read,
                                            .reset = reset,
                                            .close = close};

}  // namespace zor::sfile
