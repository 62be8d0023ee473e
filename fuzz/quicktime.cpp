// A movie through both QuickTime readers.
#include "zorutil/quicktime.h"

#include <vector>

#include "input.h"

namespace {

void readVideo(fuzz::Input& input, const char* name) {
    QTFile* qt = QTFileOpen(name, 0, 0, nullptr);
    if (!qt) return;
    // The frame count is a divisor in choose below, so a 0 must end the run here.
    input.require(qt->width && qt->height && qt->frameCount && qt->rateNum && qt->rateDen, "a field is 0");
    // A large picture is decoded once, to keep the run short.
    const bool small = qt->width * qt->height < 100000;
    for (u32 i = 0; i < (small ? 10 : 1); i++) {
        // Passes 0 to 6 play in order, 7 and 8 follow a jump within the movie, and 9 asks for the
        // largest number there is.
        if (i >= 7) QTFileGoto(qt, i == 9 ? ~0u : input.choose(qt->frameCount));
        QTFileGet(qt);
    }
    QTFileClose(qt);
}

void readSound(fuzz::Input& input, const char* name) {
    QTSFile* qts = QTSFileOpen(name, input.choose(3), nullptr);
    if (!qts) return;
    for (u32 i = 0; i < 6; i++) {
        if (i >= 3) QTSFileGoto(qts, input.oneOf<u32>({0, 50, 350, 1500, ~0u}));
        std::vector<u8> pcm(input.oneOf<u32>({1, 15, 333, 40000}));
        const u32 bytes = QTSFileGet(qts, pcm.data(), u32(pcm.size()));
        // Even a buffer of 1 byte or a jump far beyond the end must yield sound.
        input.require(bytes != 0 && bytes <= pcm.size(), "a wrong number of bytes");
    }
    QTSFileClose(qts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    fuzz::Input input(data, size, 2 << 20);
    const char* name = input.file(".mov");
    readVideo(input, name);
    readSound(input, name);
    return 0;
}
