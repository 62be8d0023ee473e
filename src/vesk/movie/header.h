// The front of a movie file: a header, an extra block in the latest revisions, three tables with a word for
// each track, and the offsets of the frames.
#pragma once

#include <optional>
#include <span>

#include "os/types.h"

namespace zor::vesk {

struct VeskHeader {
    u32 signature;
    u32 sizeField;  // the movie's bytes less 8
    u32 frameCount;
    u32 largestFrame;
    u32 tableEntries;
    u32 width;
    u32 height;
    u32 rateNumerator;
    u32 rateDenominator;
    u32 flags;
    u32 trackCount;

    // Why the movie cannot be opened; null when it can, and only then do the sizes below mean anything.
    const char* fault() const;

    u32 movieSize() const { return sizeField + 8; }
    u32 extraWords() const;
    u32 tableWords() const { return 3 * trackCount + tableEntries + 1; }
};

static_assert(sizeof(VeskHeader) == 44);

// One word for each frame and one for the end of the last: its offset in the movie, plus 1 for a key frame.
struct FrameTable {
    std::span<const u32> words;

    u32 offset(u32 index) const { return words[index] & ~1u; }
    u32 size(u32 index) const { return offset(index + 1) - offset(index); }
    bool isKey(u32 index) const { return words[index] & 1; }

    // The size of the largest frame; nothing unless the frames follow one another within the header's limits.
    std::optional<u32> checkedLargest(const VeskHeader& header) const;

    // The most bytes that so many consecutive frames take, scaled up if the movie has too few.
    u64 veskMaxSecondSize(u32 framesPerSecond) const;
};

}  // namespace zor::vesk
