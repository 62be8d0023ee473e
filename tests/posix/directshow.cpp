// A system without DirectShow: no file opens, so nothing else is ever called.
#include <cstdlib>

#include "formats/directshow/reader.h"

namespace zor::dshow {

DSFile* DSFileOpen(const char*) {
    return nullptr;
}

DSSFile* DSSFileOpen(const char*) {
    return nullptr;
}

void DSFileClose(DSFile*) {}
void DSSFileClose(DSSFile*) {}

Fetched DSFileGet(DSFile*) {
    std::abort();
}

u32 ReadAudio(DSAudioStream*, u8*, u32) {
    std::abort();
}

void DSSFileReset(DSSFile*) {
    std::abort();
}

}  // namespace zor::dshow
