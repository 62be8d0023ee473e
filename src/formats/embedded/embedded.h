// Movies carried inside an executable or screen saver, at an offset that its string table names.
#pragma once

#include "glint/glint.h"
#include "os/file.h"
#include "vesk/movie/movie.h"

namespace zor {

// Either nothing, or an open file and one movie that reads from it. The caller closes the movie and then,
// with os::closeFile, the file.
struct EmbeddedMovie {
    os::FileHandle file = os::invalidFile();
    u32 offset = 0;
    GlintInstance* glint = nullptr;
    vesk::VeskInstance* vesk = nullptr;

    explicit operator bool() const { return glint || vesk; }
};

// Nothing unless name ends in ".EXE" or ".SCR" and carries a movie that opens. A Vesk movie is opened without
// sound tracks and with veskFlags, to which the flags for a handle and a start offset are added.
EmbeddedMovie openEmbeddedMovie(const char* name, u32 veskFlags);

}  // namespace zor
