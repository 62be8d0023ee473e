#include "vesk/video2/expand.h"

#include <pmmintrin.h>

#include <optional>

#include "os/features.h"
#include "vesk/video2/macroblocks.h"

namespace zor::vesk {
namespace {

// The floating-point path is exact only in this mode, whichever the host's thread runs in.
class FloatMode {
public:
    FloatMode() : saved_(_mm_getcsr()) {
        const u32 denormals = os::featuresInForce() & VeskFeatureSse3 ? _MM_DENORMALS_ZERO_ON : 0;
        _mm_setcsr((saved_ & ~u32{_MM_ROUND_MASK}) | _MM_ROUND_NEAREST | _MM_FLUSH_ZERO_ON | denormals);
    }
    ~FloatMode() { _mm_setcsr(saved_); }
    FloatMode(const FloatMode&) = delete;

private:
    u32 saved_;
};

// The video data starts with the flags and the offsets of the later slices; 0 beyond its end.
u32 headerWord(ByteSpan video, u32 index) {
    BitReader bits(video);
    bits.seekToByte(4 * index);
    return bits.peekWord();
}

// A call that stops above the frame's bottom also decodes the next slice's first row and writes its upper
// half, and one that starts below the top leaves that half alone. So each has the blocks on both sides of
// every boundary that it deblocks, and only the boundary between the halves is left to the seam pass.
void Vesk2ExpandSlices(const Expansion& expansion, const VeskSliceLayout& layout, u32 first, u32 end) {
    const u32 height = expansion.planes.lumaHeight;
    const u32 columns = expansion.planes.lumaWidth / MacroblockSize;
    MacroblockRow row(columns, __builtin_alloca(MacroblockRow::bytesFor(columns)));
    row.top = layout.startRow(first);
    row.upperHidden = first > 0;

    const auto nextRow = [&](bool extra) {
        row.last = row.top + MacroblockSize >= height;
        row.lowerHidden = extra || row.top + MacroblockSize > height;
        decodeRow(expansion, row);
        row.moveDown();
        row.startsSlice = row.upperHidden = false;
    };
    for (u32 slice = first; slice < end; ++slice) {
        row.startsSlice = true;
        while (row.top < layout.endRows[slice]) nextRow(false);
        expansion.bits.alignToWord();
    }
    row.startsSlice = true;
    if (row.top < height) nextRow(true);
}

}  // namespace

void Vesk2Expand(u32 first, u32 count, const Vesk2Frame& frame, const VeskPlaneSet& planes,
                 const VeskSliceLayout& layout, u8* seamScratch) {
    const u32 end = std::min(first + count, layout.sliceCount);
    if (first >= end) return;

    const FrameFlags flags = {headerWord(frame.video, 0)};
    std::optional<FloatMode> floatMode;
    if (!flags.integerPath()) floatMode.emplace();

    static zentrace::Site site("expand2", 4285, 5332);
    const zentrace::Zone zone(site, zentrace::ZoneWorking, "Vesk 2 Expand %d-%d", layout.startRow(first),
                              layout.endRows[end - 1]);
    ZoneTotals zones;

    BitReader bits(frame.video);
    bits.seekToByte(4 * std::max(layout.sliceCount, 2u));
    const EdgeBitmaps spared(bits, flags, planes);
    std::optional<Seam> seam;
    if (first > 0) {
        bits.seekToByte(headerWord(frame.video, first));
        seam.emplace(layout, seamScratch, first - 1);
        if (seam->lumaRow() < planes.lumaHeight) seam->open();
    }

    Vesk2ExpandSlices({.flags = flags,
                       .keyFrame = frame.keyFrame,
                       .alphaCoded = frame.alphaInFile && !flags.hasConstantAlpha(),
                       .planes = planes,
                       .lumaKernels = Vesk2LumaMcKernels(),
                       .spared = spared,
                       .seam = seam ? &*seam : nullptr,
                       .bits = bits,
                       .zones = zones},
                      layout, first, end);
    zones.vesk2EmitZones();
}

}  // namespace zor::vesk
