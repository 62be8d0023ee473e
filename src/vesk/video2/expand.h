// Second-generation video: what the movie calls at its open, for a frame's slices and at the frame's end.
#pragma once

#include "core/bytes.h"
#include "vesk/planes.h"
#include "vesk/video2/slices.h"

namespace zor::vesk {

// Chooses, for the whole process, the luma motion kernels that the features in force allow.
void Vesk2InstallLumaKernels();

struct Vesk2Frame {
    ByteSpan video;    // from the frame's flags word to its end; any bytes will do, at any address
    bool alphaInFile;  // the header's flag, whether or not the planes keep alpha
    bool keyFrame;
};

// Decodes count slices from first on into planes.target(), predicting from planes.finished(). It cannot
// fail and allocates nothing. Calls for different slices of one frame may run in any order or side by side.
void Vesk2Expand(u32 first, u32 count, const Vesk2Frame& frame, const VeskPlaneSet& planes,
                 const VeskSliceLayout& layout, u8* seamScratch);

// Filters the boundaries between separately expanded slices in planes.target(), once all of them are done.
void Vesk2DeblockSeams(const VeskPlaneSet& planes, const VeskSliceLayout& layout, u8* seamScratch);

}  // namespace zor::vesk
