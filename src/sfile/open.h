// The library's own use of SFile.
#pragma once

#include "os/guard.h"
#include "sfile/source.h"

namespace zor::sfile {

struct CloseSound {
    void operator()(SFile* sound) const { SFileClose(sound); }
};

using OwnedSound = std::unique_ptr<SFile, CloseSound>;

// What SFileOpen does.
OwnedSound openSound(const OpenRequest& request);

// Calls into the record's source; false when it crashed.
template <class Work>
bool callSource(const SFileState& sound, Work work) {
    if (sound.source->guarded) return os::guarded(work);
    work();
    return true;
}

}  // namespace zor::sfile
