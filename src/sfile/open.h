// The library's own use of SFile.
#pragma once

#include "sfile/source.h"

namespace zor::sfile {

struct CloseSound {
    void operator()(SFile* sound) const { SFileClose(sound); }
};

using OwnedSound = std::unique_ptr<SFile, CloseSound>;

// What SFileOpen does.
OwnedSound openSound(const OpenRequest& request);

}  // namespace zor::sfile
