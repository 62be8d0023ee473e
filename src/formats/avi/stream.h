// What reading and writing through the system's AVIFile share. These calls are the system's own, thinly
// wrapped: they can crash, so callers guard them, and ZorAVIInit comes first.
#pragma once

#include "os/types.h"
#include "zorutil/avi.h"

namespace zor::avi {

struct File;
struct Stream;

// A BITMAPINFOHEADER.
struct BitmapHeader {
    u32 size;
    i32 width;
    i32 height;  // positive: rows from the bottom
    u16 planes;
    u16 bitCount;
    u32 compression;
    u32 imageSize;
    i32 pixelsPerMetreX;
    i32 pixelsPerMetreY;
    u32 colorsUsed;
    u32 colorsImportant;
};

// Both ignore null.
void release(Stream* stream);
void release(File* file);

}  // namespace zor::avi
