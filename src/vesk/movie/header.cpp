/*
 * Checks a movie's header and frame offsets and works out byte totals over runs of frames. The
 * header has to pass fault() before checkedLargest() uses its sizes.
 */
#include "vesk/movie/header.h"

#include <algorithm>

#include "vesk/signature.h"

namespace zor::vesk {

const char* VeskHeader::fault() const {
    constexpr u32 MostEntries = 1000000;
    constexpr u32 MostTracks = 256;
    constexpr u32 LargestSide = 32767;

    if (!VeskIsFirstGen(signature) && !VeskIsSecondGen(signature)) return "Not a Vesk file.";
    if (frameCount == 0) return "The file doesn't contain any compressed frames yet.";
    const bool countsFit =
        frameCount <= tableEntries && tableEntries <= MostEntries && trackCount <= MostTracks;
    // The first test catches a sizeField so near the 32-bit limit that adding 8 wraps: 0xFFFFFFFC
    // would give 4. The table product cannot wrap within the count limits, being at most 257 *
    // 1000000 * 4.
    const bool sizesFit = movieSize() > sizeField && largestFrame <= sizeField &&
                          (trackCount + 1) * tableEntries * 4 <= sizeField;
    const bool hasPicture = width != 0 && width <= LargestSide && height != 0 && height <= LargestSide;
    const bool hasRate = rateNumerator != 0 && rateDenominator != 0;
    return countsFit && sizesFit && hasPicture && hasRate ? nullptr : "The file has a corrupt header.";
}

u32 VeskHeader::extraWords() const {
    // The top byte of flags holds the count less one, so 0x03000000 gives 4 words.
    return VeskIsV23dOrLater(signature) ? (flags >> 24) + 1 : 0;
}

std::optional<u32> FrameTable::checkedLargest(const VeskHeader& header) const {
    u32 largest = 0;
    for (u32 i = 0; i < header.frameCount; i++) {
        if (words[i + 1] <= words[i]) return {};
        largest = std::max(largest, size(i));
    }
    if (largest > header.largestFrame || offset(header.frameCount) > header.movieSize()) return {};
    return largest;
}

u64 FrameTable::veskMaxSecondSize(u32 framesPerSecond) const {
    const u32 frames = u32(words.size()) - 1;
    // With 10 frames that take 5000 bytes and a rate of 30, the result is 15000. The product is
    // 64-bit as it may pass 32 bits.
    if (frames <= framesPerSecond) return u64{words[frames] - words[0]} * framesPerSecond / frames;
    u32 largest = 0;
    for (u32 i = 0; i < frames - framesPerSecond; i++)
        largest = std::max(largest, words[i + framesPerSecond] - words[i]);
    return largest;
}

}  // namespace zor::vesk
