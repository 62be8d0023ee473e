/*
 * Packs the encoder's sound coefficients: the leading ones as small floats, the rest as quantised
 * integers in groups that share a bit width. AceWriteRuns measures every group first, then writes
 * each run as run code, width and values. The field order must match readLeadingCoefficient and
 * readRuns in the decoder.
 */
#include "audio/block_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "audio/format.h"

namespace zor::audio {
namespace {

// The values of count groups from first on, as far as there are any.
std::span<const i16> groupsOf(std::span<const i16> values, u32 first, u32 count) {
    const auto rest = values.subspan(first * GroupSize);
    return rest.first(std::min<size_t>(rest.size(), count * GroupSize));
}

// ORing the magnitudes gives the bit width of the largest: 3 and -5 make 7, so 3 bits.
u32 AceGroupWidths(std::span<const i16> values, u8* widths) {
    u32 group = 0;
    for (; group * GroupSize < values.size(); group++) {
        u32 usedBits = 0;
        for (const i16 value : groupsOf(values, group, 1)) usedBits |= u32(std::abs(value));
        widths[group] = u8(std::bit_width(usedBits));
    }
    return group;
}

// Writes the longest run of groups as wide as the first, and returns its length.
u32 AceRunCodes(BitWriter& bits, std::span<const u8> widths) {
    const u32 longest = std::min<u32>(AudioRunLengths.back(), u32(widths.size()));
    u32 equal = 1;
    while (equal < longest && widths[equal] == widths[0]) equal++;
    bits.put(equal > 1, 1);
    if (equal == 1) return 1;

    // A run may reach beyond the end of the block.
    u32 code = AudioRunLengths.size() - 1;
    while (equal < longest && AudioRunLengths[code] > equal) code--;
    // When all remaining groups match, the last code stands; groupsOf and the decoder's readRuns
    // clip the excess.
    bits.put(code, RunCodeBits);
    return AudioRunLengths[code];
}

}  // namespace

void AcePackFloat29(BitWriter& bits, float value) {
    const float magnitude = std::abs(value);
    const u32 exponent = u32(std::bit_width(u32(magnitude)));
    bits.put(exponent, ExponentBits);
    // 5.5 has exponent 3 and is stored as 5.5 / 8 of the mantissa range, with the remainder cut
    // off.
    bits.put(u32(magnitude * float(1 << (MantissaBits - exponent))), MantissaBits);
    bits.put(value < 0, 1);
}

void AceWriteRuns(BitWriter& writer, std::span<const i16> values) {
    u8 widths[MaxFrameSamples / GroupSize];
    const u32 groups = AceGroupWidths(values, widths);

    BitWriter bits = writer;
    for (u32 group = 0; group < groups;) {
        const u32 width = widths[group];
        const u32 length = AceRunCodes(bits, {widths + group, widths + groups});
        bits.put(width, WidthBits);
        if (width != 0) {
            for (const i16 value : groupsOf(values, group, length)) {
                // The sign sits just above the magnitude: -5 in width 3 becomes 13 in 4 bits.
                bits.put(u32(std::abs(value)) | u32(value < 0) << width, width + (value != 0));
            }
        }
        group += length;
    }
    writer = bits;
}

}  // namespace zor::audio
