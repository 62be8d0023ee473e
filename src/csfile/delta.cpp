#include "csfile/delta.h"

#include <cstdlib>

#include "core/bytes.h"

namespace zor::csfile {
namespace {

// By tens of quality; the thresholds are interpolated.
struct Precisions {
    u16 masks[10];
    u16 thresholds[11];
};

constexpr Precisions Precisions8 = {{0xFF, 0xFE, 0xFE, 0xFC, 0xFC, 0xF8, 0xF8, 0xF0, 0xF0, 0xE0},
                                    {0, 1, 2, 2, 3, 6, 8, 12, 16, 24, 32}};
constexpr Precisions Precisions16 = {
    {0xFFFF, 0xFFFC, 0xFFF8, 0xFFF0, 0xFFC0, 0xFF80, 0xFF00, 0xFE00, 0xFC00, 0xF800},
    {0, 4, 8, 16, 64, 128, 256, 512, 1024, 2048, 3072}};

enum HeaderBits : u32 { Coded = 1, Stereo = 2, SixteenBit = 4 };

// Replaces every sample after the first frame by its difference from what the decoder will have before it:
// the masked difference, or the exact one where that would miss by more than the threshold. The miss is
// judged after conversion to Reconstruction.
template <class Sample, class Reconstruction>
void takeDifferences(const CSFile& writer, std::span<u8> samples) {
    const u32 frameBytes = writer.sound->outFrameBytes;
    const i32 mask = i32(writer.deltaMask);
    const i32 threshold = i32(writer.threshold);
    for (u32 channel = 0; channel < frameBytes; channel += sizeof(Sample)) {
        Sample previous = loadLe<Sample>(&samples[channel]);
        for (u32 at = channel + frameBytes; at < samples.size(); at += frameBytes) {
            const Sample sample = loadLe<Sample>(&samples[at]);
            const i32 exact = sample - previous;
            const i32 miss = std::abs(Reconstruction(previous + (exact & mask)) - sample);
            const i32 difference = miss > threshold ? exact : exact & mask;
            storeLe(&samples[at], Sample(difference));
            previous = Sample(previous + difference);
        }
    }
}

}  // namespace

void chooseDeltaPrecision(CSFile& writer) {
    const Precisions& table = writer.sound->outBits == 8 ? Precisions8 : Precisions16;
    const u32 tens = writer.quality / 10;
    const u32 rise = table.thresholds[tens + 1] - table.thresholds[tens];
    writer.deltaMask = table.masks[tens];
    writer.threshold = table.thresholds[tens] + writer.quality % 10 * rise / 10;
}

bool writeDeltas(const CSFile& writer, std::span<u8> samples) {
    const bool isWide = writer.sound->outBits == 16;
    const bool isStereo = writer.sound->outChannels == 2;
    if (isWide) {
        takeDifferences<i16, i16>(writer, samples);
    } else if (isStereo) {
        takeDifferences<u8, i32>(writer, samples);  // unwrapped, so that a falling sample is coded exactly
    } else {
        takeDifferences<u8, u8>(writer, samples);
    }

    // Each byte of a frame has its own tree.
    const u32 frameBytes = writer.sound->outFrameBytes;
    const std::span trees(writer.trees, frameBytes);
    const auto treeOf = [&](u32 at) { return trees[at & (frameBytes - 1)]; };
    for (Huff* tree : trees) HuffInitStats(tree);
    for (u32 at = frameBytes; at < samples.size(); at++) HuffAddStat(treeOf(at), samples[at]);

    ZorFilePutBits(writer.output, Coded | (isStereo ? u32{Stereo} : 0) | (isWide ? u32{SixteenBit} : 0), 3);
    for (Huff* tree : trees) {
        if (HuffStartEncode(tree) < 0) return false;
    }
    for (u32 at = frameBytes; at-- != 0;) ZorFilePut8(writer.output, samples[at]);
    for (u32 at = frameBytes; at < samples.size(); at++) HuffEncode(treeOf(at), samples[at]);
    return true;
}

}  // namespace zor::csfile
