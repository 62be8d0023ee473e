/*
 * Filters the horizontal edges between slices, which has to wait until the pixels on either side
 * are final. Seam::open zeroes the codes and sets the header word, the codes are then filled in,
 * and close filters by them. Vesk2DeblockSeams closes the seam after each slice except the last.
 */
#include "vesk/video2/seams.h"

#include "vesk/video2/edge_filter.h"
#include "vesk/video2/expand.h"

namespace zor::vesk {

Seam::Seam(const VeskSliceLayout& layout, u8* scratch, u32 slice)
    : header_(scratch + slice * layout.seamStride),
      luma_(header_ + sizeof(u32)),
      codeBytes_(layout.seamStride - u32(sizeof(u32))),
      lumaRow_(layout.endRows[slice] + QuadrantSize) {}

void Seam::open() const {
    // The word only has to differ from 0, and this count does for any width above 0.
    storeLe(header_, codeBytes_);
    std::memset(luma_, 0, codeBytes_);
}

void Seam::close(const VeskPlaneBuffer& frame) const {
    if (loadLe<u32>(header_) == 0) return;
    // Cleared before filtering, so a second close does nothing.
    storeLe<u32>(header_, 0);
    const auto filter = [this](Plane plane, VeskPlane to, u32 row, u32 stretches) {
        for (u32 stretch = 0; stretch < stretches; ++stretch) {
            const u32 code = codes(plane, stretch);
            if (code != 0) Vesk2EdgeFilterH(code, to.pixels + row * to.pitch + 16 * stretch, to.pitch);
        }
    };
    // A width of 640 has 80 code bytes: 40 for luma and 20 for each chroma plane, one per 16
    // pixels. Luma row 80 is chroma row 40.
    filter(Luma, frame.luma, lumaRow_, codeBytes_ / 2);
    filter(Chroma1, frame.chroma1, lumaRow_ / 2, codeBytes_ / 4);
    filter(Chroma2, frame.chroma2, lumaRow_ / 2, codeBytes_ / 4);
}

void Vesk2DeblockSeams(const VeskPlaneSet& planes, const VeskSliceLayout& layout, u8* seamScratch) {
    for (u32 slice = 0; slice + 1 < layout.sliceCount; ++slice) {
        Seam(layout, seamScratch, slice).close(planes.target());
    }
}

}  // namespace zor::vesk
