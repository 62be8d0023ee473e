/*
 * Decodes PCX files of 1 to 8 bits a pixel to indices, and those with three or four planes of 8
 * bits to colours. Pcx::parse must succeed before decode, which relies on the layout it checked
 * and on smallPalette, a view into the same file bytes. For each row, RunStream undoes the runs
 * into the packed buffer and putRow merges the planes into pixels for the canvas.
 */
#include <algorithm>

#include "formats/stills/pcx.h"
#include "formats/stills/reading.h"

namespace zor::stills {
namespace {

// The stored bytes, a row with all its planes at a time. A run may go on into the next row.
class RunStream {
public:
    RunStream(ByteSpan bytes, bool hasRuns) : in_(bytes), hasRuns_(hasRuns) {}

    bool fill(std::span<u8> row) {
        for (u8& byte : row) {
            // The bytes C5 07 stand for five times 07. A count of zero, C0, yields nothing, hence
            // a loop and not a single test.
            while (repeats_ == 0) {
                value_ = in_.byte();
                repeats_ = 1;
                if (hasRuns_ && value_ >= pcx::RunMark) {
                    repeats_ = value_ - pcx::RunMark;
                    value_ = in_.byte();
                }
            }
            byte = value_;
            repeats_--;
        }
        return !in_.overrun();
    }

private:
    ByteReader in_;
    bool hasRuns_;
    u32 repeats_ = 0;
    u8 value_ = 0;
};

struct Pcx {
    static constexpr u32 Bytes = pcx::HeaderBytes;

    VicInfo info = {};
    bool hasRuns = false;
    u32 bits = 0;  // in each plane
    u32 planes = 0;
    u32 planeBytes = 0;
    ByteSpan smallPalette;

    bool parse(ByteSpan file);
    VicResult decode(ByteSpan file, Canvas& canvas) const;

private:
    bool codingIsKnown() const;
    ColorTable colorTable(ByteSpan file) const;
    void putRow(u32 y, RowBuffers& row, Canvas& canvas) const;
};

bool Pcx::parse(ByteSpan file) {
    ByteReader in(file);
    if (file.size() < Bytes || in.byte() != pcx::Signature || in.byte() > pcx::LatestVersion) return false;
    const u8 encoding = in.byte();
    hasRuns = encoding == 1;
    bits = in.byte();
    const u32 left = in.le16();
    const u32 top = in.le16();
    // The corners are inclusive: 0 to 319 is a width of 320. A right edge left of the left one
    // wraps around, for sizeIsReadable to judge.
    info.width = in.le16() - left + 1;
    info.height = in.le16() - top + 1;
    in.skip(4);
    smallPalette = in.take(16 * 3);
    in.skip(1);
    planes = in.byte();
    planeBytes = in.le16();
    info.depth = bits * planes <= 8 ? 8 : 24;
    // The size is checked before it is multiplied. A row of 10 pixels at 1 bit needs at least 2
    // bytes in each plane.
    return encoding <= 1 && sizeIsReadable(info.width, info.height) && codingIsKnown() &&
           planeBytes >= divideUp(info.width * bits, 8);
}

// For depth 8 below 8 bits this allows at most 4 bits a pixel in all, so colorTable never needs
// more than the 16 colours of smallPalette.
bool Pcx::codingIsKnown() const {
    if (bits == 1) return planes >= 1 && planes <= 4;
    if (bits == 8) return planes == 1 || planes == 3 || planes == 4;
    return (bits == 2 || bits == 4) && planes == 1;
}

ColorTable Pcx::colorTable(ByteSpan file) const {
    // The palette is found from the end of the file; the size check keeps it and its mark clear of
    // the header.
    if (bits == 8) {
        constexpr u32 TailBytes = 1 + sizeof(RgbPalette);
        const bool hasPalette =
            file.size() >= Bytes + TailBytes && file.last(TailBytes)[0] == pcx::PaletteMark;
        return hasPalette ? tableFromRgb(file.last(sizeof(RgbPalette))) : greyRamp(8);
    }
    // Writers of black-and-white files often leave the palette blank.
    const ColorTable table = tableFromRgb(smallPalette.first(3u << bits * planes));
    return bits * planes == 1 && table[0] == table[1] ? greyRamp(1) : table;
}

void Pcx::putRow(u32 y, RowBuffers& row, Canvas& canvas) const {
    const u8* const stored = row.packed.data();
    // Red, green and blue lie one after another, planeBytes apart. A fourth plane is read with the
    // row but not used.
    if (info.depth == 24) {
        for (u32 x = 0; x < info.width; x++) {
            row.colors[x] = makeColor(stored[x], stored[planeBytes + x], stored[2 * planeBytes + x]);
        }
        canvas.putColors({y}, row.colors);
        return;
    }
    unpackSamples(stored, bits, row.indices);
    // Only 1-bit files get here with more planes, and plane n gives bit n of the index: bits 1, 0,
    // 1 make index 5.
    for (u32 plane = 1; plane < planes; plane++) {
        const u8* const planeBits = stored + plane * planeBytes;
        for (u32 x = 0; x < info.width; x++) row.indices[x] |= (planeBits[x / 8] >> (7 - x % 8) & 1) << plane;
    }
    canvas.putIndices({y}, row.indices);
}

VicResult Pcx::decode(ByteSpan file, Canvas& canvas) const {
    RowBuffers row;
    if (!row.allocate(info.width, planes * planeBytes)) return VicOutOfMemory;
    if (info.depth == 8) canvas.setColorTable(colorTable(file));
    RunStream stored(file.subspan(Bytes), hasRuns);
    for (u32 y = 0; y < info.height; y++) {
        // A row that the file cuts short is not put, but the rows before it stay on the canvas.
        if (!stored.fill(row.packed)) return VicDamaged;
        putRow(y, row, canvas);
    }
    return VicOk;
}

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicPcxInfo(const char* name, VicInfo* info) {
    return stills::describeFile<stills::Pcx>(name, info);
}

VicResult VicLoadPcx(const char* name, VicImage* image) {
    return stills::loadFile<stills::Pcx>(name, image);
}

}  // namespace zor
