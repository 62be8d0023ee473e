// The record of a horizontal boundary between the rows of two calls, which neither of them may filter.
#pragma once

#include "vesk/video2/records.h"
#include "vesk/video2/slices.h"

namespace zor::vesk {

// A view of one row of the seam scratch: a word that is 0 while the row holds no work, then two bytes of luma
// edge codes for each macroblock, then one of each chroma plane for each macroblock.
class Seam {
public:
    // The seam between a slice and the next.
    Seam(const VeskSliceLayout& layout, u8* scratch, u32 slice);

    // The luma row below the boundary, which runs through the middle of the later slice's first row.
    u32 lumaRow() const { return lumaRow_; }

    // Marks the seam as holding work, with all codes 0.
    void open() const;

    // For Vesk2EdgeFilterH, of the 16 pixels from 16 * stretch on.
    u8& codes(Plane plane, u32 stretch) const {
        return plane == Luma ? luma_[stretch] : luma_[codeBytes_ / 2 + 2 * stretch + (plane - Chroma1)];
    }

    // Filters the boundary if the seam holds work, and marks it as done.
    void close(const VeskPlaneBuffer& frame) const;

private:
    u8* header_;
    u8* luma_;
    u32 codeBytes_;
    u32 lumaRow_;
};

}  // namespace zor::vesk
