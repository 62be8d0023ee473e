/*
 * Decides which lines of the block grid are spared, joining the coded bitmaps with what the
 * frame's flags rule out. Rows are read before columns from the same reader, so their order must
 * hold; a direction that is not filtered is spared whole and takes no bits. One leading bit in
 * each coded bitmap picks plain bits or runs.
 */
#include "vesk/video2/edge_bitmaps.h"

namespace zor::vesk {

void Vesk2ReadBitmap(EdgeBitmap& bitmap, BitReader& bits, u32 count) {
    u32 left = count;
    const auto put = [&](bool spared) {
        if (spared) bitmap.spare(count - left + 1);
        --left;
    };
    const auto putLiterals = [&](u32 most) {
        for (; most > 0 && left > 0; --most) put(bits.readBit());
    };

    const bool runLengthCoded = bits.readBit();
    if (!runLengthCoded) return putLiterals(count);

    bool value = false;
    bool toggles = false;  // the last run ended because the value changes
    while (left > 0) {
        const bool isRun = bits.readBit();
        value = toggles ? !value : bits.readBit();
        if (!isRun) {
            put(value);
            putLiterals(4);
            toggles = false;
            continue;
        }
        const u32 width = left < 4 ? 2 : left < 16 ? 4 : 5;
        u32 run = width + (toggles ? 1 : 2);
        if (run < left) {
            const u32 extra = bits.read(width);
            run += extra;
            // With 40 lines left and a value bit just read, width is 5 and the run is 7 plus
            // extra. An extra of 3 makes 10 lines, after which the value flips without a bit; 31
            // makes 38 lines and the next value is read.
            toggles = extra != (1u << width) - 1;
        }
        // extra can carry the run past the last line, so left bounds it too.
        for (; run > 0 && left > 0; --run) put(value);
    }
}

EdgeBitmaps::EdgeBitmaps(BitReader& bits, FrameFlags flags, const VeskPlaneSet& planes) {
    const auto fill = [&](EdgeBitmap& bitmap, bool filtered, u32 size) {
        bitmap.spare(0);
        if (!filtered) return bitmap.spareAll();
        if (flags.hasEdgeBitmaps()) Vesk2ReadBitmap(bitmap, bits, size / BlockSize - 1);
    };
    fill(rows, flags.filtersHorizontalEdges(), planes.lumaHeight);
    fill(columns, flags.filtersVerticalEdges(), planes.lumaWidth);

    // A quirk of the format, on which the prediction in stored movies rests.
    if (planes.lumaWidth == 2 * MacroblockSize) columns.spare(LumaSide);
}

}  // namespace zor::vesk
