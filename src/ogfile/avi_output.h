// What the frames and the sound of an AVI output share.
#pragma once

#include <atomic>

#include "ogfile/output.h"

namespace zor::ogfile {

inline avi::File* aviFileOf(const OGFile& og) {
    return static_cast<avi::File*>(og.aviFile);
}

inline avi::Stream* asStream(void* field) {
    return static_cast<avi::Stream*>(field);
}

// A warning that the process gives once.
struct CrashNote {
    const char* text;
    std::atomic<bool> given{false};
};

void reportWriteCrash(OGFile& og, CrashNote& note);

void account(OGFile& og, avi::Written written);

// The calls below go to the system unguarded.

bool setVideoFormat(const OGFile& og);

// Writes the bitmap as the next frame.
void writeFrame(Output& og);

// Creates the file anew, with the compression as chosen and no frame yet.
bool startOver(Output& og);

}  // namespace zor::ogfile
