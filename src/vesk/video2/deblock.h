// Deblocks a frame while it is decoded. Every pixel sees its block's smoothing first, then the vertical
// boundaries, then the horizontal ones.
//
// The work trails the decoding, because smoothing needs the blocks to the right and below, and DC prediction
// reads pixels to the left and above that no filter may have touched: each step takes the macroblock to the
// left of the one just decoded, less its last block row and plus the last block row of the one above it.
#pragma once

#include "vesk/video2/edge_bitmaps.h"
#include "vesk/video2/row.h"
#include "vesk/video2/seams.h"
#include "vesk/video2/smoothing.h"

namespace zor::vesk {

// For one macroblock row.
class Deblocker {
public:
    // seam is the one at which the call started, or null.
    Deblocker(const MacroblockRow& row, FrameFlags flags, const EdgeBitmaps& spared, const Seam* seam);

    // To be called after each macroblock; the row's last one finishes the row.
    void vesk2DeblockRow(u32 column) const;

private:
    // The block rows that are this macroblock row's to do; -1 is the last one of the row above.
    struct BlockRows {
        i32 first, end;
    };

    BlockRows blockRows(i32 side) const;
    const Macroblock& owner(u32 column, i32 blockRow) const {
        return (blockRow < 0 ? row_.above : row_.current)[column];
    }

    void noteEdges(u32 column) const;
    void smoothAndFilterVertically(u32 column) const;
    void filterHorizontally(u32 column) const;

    template <u32 Side>
    void smooth(Plane plane, u32 column) const;
    template <u32 Side>
    void filterVerticalEdges(Plane plane, u32 column) const;
    template <u32 Side>
    void filterHorizontalEdges(Plane plane, u32 column) const;

    const MacroblockRow& row_;
    const EdgeBitmap& sparedColumns_;
    const Seam* seam_;
    SmoothKernel* smoothKernel_;
    i32 threshold_;
    u32 sparedRows_;  // four bits for the row above, then four for this one
    BlockRows lumaRows_, chromaRows_;
};

}  // namespace zor::vesk
