/*
 * Opens an RLA still and decodes it into rows of 32-bit pixels, with some auxiliary channels drawn
 * as extra panels beside the picture. Opening checks the header, learns from its program text
 * which channels exist, and rebases the table of scanline offsets to dataStart, top row first.
 * Getting the picture loads the data of all scanlines at once, clears each row and lets a
 * ScanlineDecoder fill it. The decoder must take the channels in file order, as the place of each
 * follows from the lengths before it.
 */
#include "formats/rla/rla.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "core/bytes.h"
#include "core/file.h"
#include "core/popmal.h"

namespace zor {
namespace {

constexpr u32 HeaderSize = 740;
constexpr u32 LargestSide = 4096;

// Offsets in the header, all but the program's of big-endian 16-bit numbers.
enum HeaderField : u32 {
    Left = 8,
    Right = 10,
    Bottom = 12,
    Top = 14,
    ColorChannels = 20,
    MatteChannels = 22,
    Revision = 26,
    Program = 400,
    ColorBits = 658,
    MatteBits = 662,
};

constexpr u32 ProgramSize = 64;

// The auxiliary channels, in the order of the mask's bits and of a scanline.
constexpr std::string_view AuxiliaryLetters = "ZEOUNRCBIGTVWM";

constexpr u32 auxiliaryBit(char letter) {
    const size_t position = AuxiliaryLetters.find(letter);
    return position == std::string_view::npos ? 0 : 1u << position;
}

constexpr u32 Depth = auxiliaryBit('Z');
constexpr u32 Effect = auxiliaryBit('E');
constexpr u32 Object = auxiliaryBit('O');
constexpr u32 Texture = auxiliaryBit('U');
constexpr u32 Normal = auxiliaryBit('N');

enum PixelByte : u32 { Blue, Green, Red, Alpha, PixelBytes };

struct Reader : RLAFile {
    ~Reader() { ZorFileClose(file); }
};

// Collects the letters after the first opening bracket, up to a NUL or the end of the field:
// "(ZN)" gives 1 | 16 = 17. Characters that name no channel add 0, and text without a bracket
// gives an empty mask.
u32 auxiliaryMaskOf(std::string_view program) {
    u32 mask = 0;
    bool inList = false;
    for (const char letter : program) {
        if (letter == '\0') break;
        if (inList) mask |= auxiliaryBit(letter);
        if (letter == '(') inList = true;
    }
    return mask;
}

// Must cover the highest panel that decode writes, or pixels would land beyond outputWidth:
// normals fill panels 1 to 3, depth takes panel 1, and the texture pair follows depth or, without
// it, the picture.
u32 panelCount(u32 mask) {
    if ((mask & Normal) || ((mask & Depth) && (mask & Texture))) return 4;
    return mask & (Depth | Texture) ? 3 : 1;
}

u8 depthLevel(float depth) {
    constexpr double Farthest = -1000;
    if (depth <= Farthest) return 255;
    return depth < 0 ? u8(std::lround((depth - Farthest) * 255 / -Farthest)) : 0;
}

u8 textureLevel(float coordinate) {
    if (coordinate >= 1) return 255;
    return coordinate > 0 ? u8(std::lround(coordinate * 255.0)) : 0;
}

// Decodes the channels of one scanline, in their order, into a row of zeros.
class ScanlineDecoder {
public:
    ScanlineDecoder(ByteReader data, u8* row, std::span<u32> scratch)
        : data_(data), row_(row), values_(scratch) {}

    // The channels behind the normals are never shown, so they need not be passed.
    void decode(bool matte, u32 mask) {
        for (const PixelByte color : {Red, Green, Blue}) readPlane(row_ + color);
        if (matte) readPlane(row_ + Alpha);
        if (mask & Depth) showFloats(1, depthLevel);
        // Channels that are not shown must still be taken, since the next plane is found only by
        // passing this one.
        if (mask & Effect) skipPlanes(1);
        if (mask & Object) skipPlanes(2);
        if (mask & Texture) {
            const u32 panel = mask & Depth ? 3 : 2;
            showFloats(panel, textureLevel);
            showFloats(panel - 1, textureLevel);
        }
        if (mask & Normal) showNormals();
    }

private:
    u8* pixel(u32 panel, size_t x) const { return row_ + (panel * values_.size() + x) * PixelBytes; }

    ByteSpan nextPlane() { return data_.take(data_.be16()); }

    void skipPlanes(u32 count) {
        while (count-- > 0) nextPlane();
    }

    // Into every fourth byte from out on.
    void readPlane(u8* out) {
        ByteReader code(nextPlane());
        // A control byte and at least one byte after it must remain, so that each pass advances x.
        for (size_t x = 0; x < values_.size() && code.remaining() > 1;) {
            const i32 control = code.signedByte();
            const bool literal = control < 0;
            const ByteSpan bytes = code.take(literal ? std::min<size_t>(-control, code.remaining()) : 1);
            // Control -3 copies the next three bytes, and control 2 repeats the next byte three
            // times. What runs past the row's end is cut.
            const size_t count = std::min<size_t>(literal ? bytes.size() : control + 1, values_.size() - x);
            for (size_t i = 0; i < count; i++) out[x++ * PixelBytes] = bytes[literal ? i : 0];
        }
    }

    void readValues() {
        // The scratch row still holds the previous channel, which would show through where a plane
        // is short.
        std::ranges::fill(values_, 0);
        // A value is stored as four planes, most significant byte first, which is byte 3 of a
        // little-endian u32.
        for (const u32 byte : {3, 2, 1, 0}) readPlane(reinterpret_cast<u8*>(values_.data()) + byte);
    }

    // Writes only the alpha byte of a pixel, while showNormals writes the other three, so one
    // panel can hold both.
    void showFloats(u32 panel, u8 (*level)(float)) {
        readValues();
        for (size_t x = 0; x < values_.size(); x++)
            pixel(panel, x)[Alpha] = level(std::bit_cast<float>(values_[x]));
    }

    // A normal has three components of 10 bits; the top 8 of each make a grey panel.
    void showNormals() {
        readValues();
        for (u32 panel = 1; panel <= 3; panel++) {
            for (size_t x = 0; x < values_.size(); x++) {
                std::memset(pixel(panel, x), u8(values_[x] >> (32 - 10 * panel)), 3);
            }
        }
    }

    ByteReader data_;
    u8* row_;
    std::span<u32> values_;  // one for each pixel of a panel
};

}  // namespace

RLAFile* RLAFileOpen(const char* name) {
    OwnedFile file = openForReading(name, 4096);
    char header[HeaderSize];
    if (!file || !readExactly(file.get(), header, sizeof header)) return nullptr;
    const auto field = [&](HeaderField offset) -> i32 { return i16(loadBe<u16>(header + offset)); };
    // Both edges are inclusive and may come in either order: left 0 and right 639 give 640.
    const u32 width = std::abs(field(Right) - field(Left)) + 1;
    const u32 height = std::abs(field(Top) - field(Bottom)) + 1;
    if (width > LargestSide || height > LargestSide || (field(Revision) != -2 && field(Revision) != -3) ||
        field(ColorChannels) != 3 || field(ColorBits) != 8 || field(MatteBits) != 8) {
        return nullptr;
    }

    u32* scanlines = nullptr;
    const u32 tableBytes = height * sizeof(u32);
    PopmalPieces<1> pieces;
    popmalAdd(pieces, tableBytes, &scanlines);
    Owned<Reader> rla = popmalRecord<Reader>(pieces, "rla");
    if (!rla || !readExactly(file.get(), scanlines, tableBytes)) return nullptr;
    rla->dataStart = HeaderSize + tableBytes;
    for (u32& offset : std::span(scanlines, height)) offset = swapBytes(offset) - rla->dataStart;
    // When the bottom edge has the lower number, the table starts with the bottom row and has to
    // be turned over.
    if (field(Bottom) < field(Top)) std::reverse(scanlines, scanlines + height);

    rla->scanlines = scanlines;
    rla->fileSize = u32(std::min<u64>(ZorFileSize(file.get()), UINT32_MAX));
    // Header and table were read in full, so the file reaches at least to dataStart and the
    // difference does not wrap.
    rla->dataBytes = rla->fileSize - rla->dataStart;
    rla->width = width;
    rla->height = height;
    rla->matte = field(MatteChannels) != 0;
    rla->auxiliaryMask = auxiliaryMaskOf({header + Program, ProgramSize});
    rla->outputWidth = width * panelCount(rla->auxiliaryMask);
    // The file is handed over last: until here a return leaves closing it to the local owner, from
    // now on to ~Reader.
    rla->file = file.release();
    return rla.release();
}

bool RLAFileGet(RLAFile* rla, u8* destination, u32 pitch) {
    if (!rla || !destination) return false;
    const u32 scratchBytes = rla->width * sizeof(u32);
    // One block serves as scratch row and file data. The scratch comes first, so that its u32
    // values lie at the aligned start.
    const Owned<u8[]> block = allocateArray<u8>(CheckedSize(scratchBytes) + rla->dataBytes, "rla");
    if (!block) return false;
    const std::span scratch(reinterpret_cast<u32*>(block.get()), rla->width);
    u8* data = block.get() + scratchBytes;
    ZorFileSetPos(rla->file, rla->dataStart);
    const ByteSpan scanlines(data, ZorFileGet(rla->file, data, rla->dataBytes));

    for (u32 y = 0; y < rla->height; y++) {
        u8* row = destination + y * pitch;
        // The decoder writes only what the file supplies, so gaps and unused panels depend on this
        // clearing.
        std::memset(row, 0, rla->outputWidth * PixelBytes);
        ByteReader scanline(scanlines);
        scanline.skip(rla->scanlines[y]);
        ScanlineDecoder(scanline, row, scratch).decode(rla->matte, rla->auxiliaryMask);
    }
    return true;
}

void RLAFileClose(RLAFile* rla) {
    const Owned<Reader> closed(recordOf<Reader>(rla));
}

}  // namespace zor
