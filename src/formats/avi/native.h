// The system's names for the handles of this folder.
#pragma once

#include <windows.h>
// after <windows.h>
#include <vfw.h>

#include "formats/avi/stream.h"

namespace zor::avi {

inline PAVIFILE native(File* file) {
    return reinterpret_cast<PAVIFILE>(file);
}

inline PAVISTREAM native(Stream* stream) {
    return reinterpret_cast<PAVISTREAM>(stream);
}

inline Stream* streamIf(HRESULT result, PAVISTREAM stream) {
    return result == AVIERR_OK ? reinterpret_cast<Stream*>(stream) : nullptr;
}

}  // namespace zor::avi
