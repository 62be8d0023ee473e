// The copy of a decoded frame into a 32-bit surface.
#pragma once

#include "vesk/planes.h"

namespace zor::vesk {

enum CopyFlags : u32 {
    CopySurfaceMask = 0xF,
    CopySurfaceBgrx = 3,  // named by the bytes in memory; x, and A without an alpha plane, is 0
    CopySurfaceRgbx = 4,
    CopySurfaceBgra = 5,
    CopySurfaceRgba = 6,

    CopyFullRange = 0x10,
    CopyAlphaView = 0x800,  // luma and alpha change places; ignored without an alpha plane
    CopySwapChroma = 0x10000,
    CopyGrey = 0x20000,
    CopyLateFrame = 0x80000,  // for VeskMovieBlit

    CopyScaleMask = 0x70000000,
    CopyDoubleHeight = 0x10000000,
    CopySpreadRows = 0x20000000,  // into every second row; those between are left alone
    CopyDoubleWidth = 0x30000000,
    CopyDoubleBoth = 0x40000000,
    CopyDoubleWidthSpreadRows = 0x50000000,
    CopyEvenRows = 0x60000000,  // every second row into every second row
};

// Converts the top left width x height samples of the planes, which the scale mode may double, with the
// arithmetic that the flags and the processor features in force select. Writes nothing for an unknown surface
// type, and for full range without SSE2. dest is the surface's lowest address and needs no alignment; with a
// negative pitch the first row goes to the last of its destRows rows. Keeps no state and needs no lock.
void BlitConvert(u8* dest, i32 pitch, u32 destRows, const VeskPlaneBuffer& planes, u32 width, u32 height,
                 u32 copyFlags);

}  // namespace zor::vesk
