// RLA stills. Depth, texture coordinates and normals appear as panels to the right of the picture.
#pragma once

#include "os/types.h"
#include "zorutil/zorfile.h"

struct RLAFile {
    u32 outputWidth;  // of all panels together
    u32 height;
    u32 matte;  // 1 when the file has an alpha channel
    ZorFile* file;
    u32 fileSize;
    u32 dataStart;
    u32 dataBytes;  // of all scanlines: the size of the frame in the file
    u32 width;      // of one panel
    u32 auxiliaryMask;
    u32* scanlines;  // each row's offset from dataStart, top row first
};

namespace zor {

// Null when the file is no RLA image of 8-bit red, green and blue within 4096 x 4096, or memory runs out.
RLAFile* RLAFileOpen(const char* name);

// Decodes height rows of outputWidth pixels (B, G, R, A); what is damaged or missing in the file becomes 0.
// False, with nothing decoded, when memory runs out.
bool RLAFileGet(RLAFile* rla, u8* destination, u32 pitch);

// Null is ignored.
void RLAFileClose(RLAFile* rla);

}  // namespace zor
