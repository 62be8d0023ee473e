// The macroblock loop.
#pragma once

#include "vesk/video2/deblock.h"
#include "vesk/video2/expand.h"
#include "vesk/video2/motion.h"
#include "vesk/video2/zones.h"

namespace zor::vesk {

// What stays the same while a call expands its slices.
struct Expansion {
    FrameFlags flags;
    bool keyFrame;
    bool alphaCoded;
    const VeskPlaneSet& planes;
    const LumaMcKernels& lumaKernels;
    const EdgeBitmaps& spared;
    const Seam* seam;  // the one at which the call starts, or null
    BitReader& bits;
    ZoneTotals& zones;
};

// Decodes and deblocks the row at row.top.
void decodeRow(const Expansion& expansion, MacroblockRow& row);

}  // namespace zor::vesk
