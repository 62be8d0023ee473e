// The library's own use of ZorFile.
#pragma once

#include <memory>

#include "core/memory.h"
#include "zorutil/zorfile.h"

namespace zor {

struct CloseFile {
    void operator()(ZorFile* file) const { ZorFileClose(file); }
};

using OwnedFile = std::unique_ptr<ZorFile, CloseFile>;

inline OwnedFile openForReading(const char* name, i32 bufferSize = 0) {
    return OwnedFile(ZorFileOpen(bufferSize, name, ZorFileReadOnly));
}

inline bool readExactly(ZorFile* file, void* buffer, u32 count) {
    return ZorFileGet(file, buffer, count) == count;
}

// Writes what is buffered; true when no write to the file has ever failed.
inline bool flushSucceeds(ZorFile* file) {
    ZorFileFlush(file, 0);
    return file->writeError == 0;
}

}  // namespace zor
