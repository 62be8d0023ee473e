// The weights of the floating-point path's smoothing, by row and column, as single-precision bit patterns.
#pragma once

#include "os/types.h"

namespace zor::vesk {

// clang-format off

// Of the upper left neighbour; 0 further right and further down.
constexpr u32 CornerWeights[5][5] = {
    {0x3CC5851D, 0x3C8FE84C, 0x3C3D0E0A, 0x3BD0CE8D, 0x3B1E0417},
    {0x3C8FE84C, 0x3C4FAD9B, 0x3C065047, 0x3B9078C5, 0x3ACFAD9B},
    {0x3C3D0E0A, 0x3C065047, 0x3BA94D87, 0x3B2DD14D, 0x3A61BCB4},
    {0x3BD0CE8D, 0x3B9078C5, 0x3B2DD14D, 0x3AA287DE, 0x39A287DE},
    {0x3B1E0417, 0x3ACFAD9B, 0x3A61BCB4, 0x39A287DE, 0x00000000},
};

// Of the upper neighbour; the right half mirrors the left, and they are 0 further down.
constexpr u32 SideWeights[5][4] = {
    {0x3CFC8B1C, 0x3D1913F7, 0x3D31C49A, 0x3D3D0E0A},
    {0x3CB91ABC, 0x3CE12C3B, 0x3D02ED73, 0x3D0BF4FF},
    {0x3C757D37, 0x3C961D7D, 0x3CAEF23F, 0x3CBC7D91},
    {0x3C09B31C, 0x3C29DE00, 0x3C46A60F, 0x3C58B528},
    {0x3B567344, 0x3B865047, 0x3B9E0417, 0x3BB01330},
};

// Of the block itself; the other quarters mirror this one.
constexpr u32 CentreWeights[4][4] = {
    {0x3D20D673, 0x3D428EA3, 0x3D61BCB4, 0x3D6F4806},
    {0x3D428EA3, 0x3D6B0C7D, 0x3D8849EE, 0x3D903089},
    {0x3D61BCB4, 0x3D8849EE, 0x3D9E0417, 0x3DA70BA4},
    {0x3D6F4806, 0x3D903089, 0x3DA70BA4, 0x3DB01330},
};

// clang-format on

}  // namespace zor::vesk
