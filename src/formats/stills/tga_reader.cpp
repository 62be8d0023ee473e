/*
 * Decodes TGA files, plain or run-length coded, into rows on a Canvas. Tga::parse reads the
 * 18-byte header and decides whether it can be one; decode relies on the fields it leaves. decode
 * skips the id, takes the colour map, and then asks PixelStream for one row after another, which
 * putRow turns into indices or colours. The stream keeps its place in a packet between rows, so
 * they must be fetched in file order, whichever way up the picture is.
 */
#include <algorithm>

#include "formats/stills/reading.h"
#include "formats/stills/tga.h"

namespace zor::stills {
namespace {

constexpr bool isColorDepth(u32 bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Masks the value itself, so callers need only shift. Adding 15 rounds to the nearest: 16 gives
// 4095 / 31 = 132, and 31 gives 255.
constexpr u32 widenFiveBits(u32 value) {
    return ((value & 31) * 255 + 15) / 31;
}

// Colours are stored blue first. Depths 15 and 16 are read alike, since the mask in widenFiveBits
// drops the top bit.
u32 storedColor(const u8* at, u32 bits) {
    if (bits == 32) return loadLe<u32>(at);
    if (bits == 24) return makeColor(at[2], at[1], at[0]);
    const u32 pixel = loadLe<u16>(at);
    return makeColor(widenFiveBits(pixel >> 10), widenFiveBits(pixel >> 5), widenFiveBits(pixel));
}

// The stored pixels, a row at a time. A packet may run on into the next row.
class PixelStream {
public:
    PixelStream(ByteReader in, u32 pixelBytes, bool hasPackets)
        : in_(in), pixelBytes_(pixelBytes), hasPackets_(hasPackets) {}

    // The next room.size() bytes, in room or in the file itself; empty when the file ends first.
    ByteSpan next(std::span<u8> room) {
        if (!hasPackets_) return in_.take(room.size());
        for (std::span<u8> rest = room; !rest.empty();) {
            if (bytesLeft_ == 0) startPacket();
            const u32 bytes = std::min(bytesLeft_, u32(rest.size()));
            const ByteSpan source = repeats_ ? repeated_ : in_.take(bytes);
            if (source.empty()) return {};
            // A run copies its one pixel until bytes are filled, while a raw packet is copied in
            // one go. This works out because bytes is a whole number of pixels: both the packet
            // and the row are.
            for (u32 at = 0; at < bytes; at += u32(source.size())) std::ranges::copy(source, &rest[at]);
            bytesLeft_ -= bytes;
            rest = rest.subspan(bytes);
        }
        return room;
    }

private:
    // A header of 0x83 is a run of 131 % 128 + 1 = 4 pixels, which at 3 bytes each makes
    // bytesLeft_ 12. repeated_ points into the file and so stays good when the run goes on in the
    // next row.
    void startPacket() {
        const u8 header = in_.byte();
        repeats_ = header & tga::RepeatPacket;
        bytesLeft_ = (header % tga::LongestPacket + 1) * pixelBytes_;
        if (repeats_) repeated_ = in_.take(pixelBytes_);
    }

    ByteReader in_;
    u32 pixelBytes_;
    bool hasPackets_;
    u32 bytesLeft_ = 0;
    bool repeats_ = false;
    ByteSpan repeated_;
};

struct Tga {
    static constexpr u32 Bytes = 18;

    VicInfo info = {};
    u32 idBytes = 0;
    u32 kind = 0;
    bool hasPackets = false;
    u32 mapFirst = 0, mapCount = 0, mapBits = 0;
    u32 bits = 0;
    u8 descriptor = 0;

    bool parse(ByteSpan file);
    VicResult decode(ByteSpan file, Canvas& canvas) const;

private:
    bool codingIsKnown() const;
    ColorTable colorTable(ByteSpan map) const;
    void putRow(const u8* stored, RowPlace place, RowBuffers& row, Canvas& canvas) const;
};

// The format has no signature, so every field must be plausible lest other files pass for it.
bool Tga::parse(ByteSpan file) {
    ByteReader in(file);
    idBytes = in.byte();
    const u8 hasMap = in.byte();
    kind = in.byte();
    // Type 10, for example, becomes TrueColor with packets.
    hasPackets = kind & tga::RunLength;
    kind &= ~tga::RunLength;
    mapFirst = in.le16();
    // Without a map the count becomes 0, whatever the field says; a hasMap above 1 is turned down
    // below.
    mapCount = in.le16() * hasMap;
    mapBits = in.byte();
    in.skip(4);
    info.width = in.le16();
    info.height = in.le16();
    bits = in.byte();
    descriptor = in.byte();
    info.depth = bits <= 8 ? 8 : 24;
    info.hasAlpha = info.depth == 24 && (descriptor & tga::AlphaBits) == 8;

    const bool mapIsSound = hasMap <= 1 && (isColorDepth(mapBits) || (mapCount == 0 && mapBits == 0));
    // The reads above are not checked one by one; a header cut short shows here.
    return !in.overrun() && mapIsSound && !(descriptor & tga::Interleaved) &&
           sizeIsReadable(info.width, info.height) && codingIsKnown();
}

bool Tga::codingIsKnown() const {
    switch (kind) {
    case tga::Mapped: return bits == 8 && mapCount != 0;
    case tga::TrueColor: return isColorDepth(bits);
    // Grey of 16 bits is a grey byte and an alpha byte. One-bit grey cannot have packets, because
    // PixelStream counts in whole bytes per pixel.
    case tga::Grey: return bits == 8 || bits == 16 || (bits == 1 && !hasPackets);
    default: return false;
    }
}

ColorTable Tga::colorTable(ByteSpan map) const {
    if (kind == tga::Grey) return greyRamp(bits);
    ColorTable table = {};
    // The map's first colour belongs to index mapFirst. Indices outside the map keep their zero,
    // and entries beyond the table are dropped.
    for (u32 i = 0; i < mapCount && mapFirst + i < table.size(); i++) {
        table[mapFirst + i] = storedColor(&map[i * divideUp(mapBits, 8)], mapBits);
    }
    return table;
}

void Tga::putRow(const u8* stored, RowPlace place, RowBuffers& row, Canvas& canvas) const {
    if (info.depth == 8) {
        unpackSamples(stored, bits, row.indices);
        if (descriptor & tga::RightToLeft) std::ranges::reverse(row.indices);
        canvas.putIndices(place, row.indices);
        return;
    }
    // OR-ing in 255 makes the pixels opaque when the file declares no alpha; with alpha, OR-ing in
    // 0 keeps the stored value.
    const u32 forcedAlpha = makeColor(0, 0, 0, info.hasAlpha ? 0 : 255);
    for (u32& color : row.colors) {
        color = kind == tga::Grey ? makeColor(stored[0], stored[0], stored[0], stored[1])
                                  : storedColor(stored, bits);
        color |= forcedAlpha;
        stored += divideUp(bits, 8);
    }
    if (descriptor & tga::RightToLeft) std::ranges::reverse(row.colors);
    canvas.putColors(place, row.colors);
}

VicResult Tga::decode(ByteSpan file, Canvas& canvas) const {
    ByteReader in(file);
    in.skip(Bytes + idBytes);
    // The map is taken for true colour too, where it goes unused, because the pixels start behind
    // it.
    const ByteSpan map = in.take(mapCount * divideUp(mapBits, 8));
    if (in.overrun()) return VicDamaged;
    if (info.depth == 8) canvas.setColorTable(colorTable(map));

    const u32 pixelBytes = divideUp(bits, 8);
    RowBuffers row;
    // One-bit rows are packed: 10 pixels take 2 bytes, where pixelBytes, rounded up to 1, would
    // make it 10.
    if (!row.allocate(info.width, bits == 1 ? divideUp(info.width, 8) : info.width * pixelBytes))
        return VicOutOfMemory;
    PixelStream pixels(in, pixelBytes, hasPackets);
    for (u32 y = 0; y < info.height; y++) {
        const ByteSpan stored = pixels.next(row.packed);
        if (stored.empty()) return VicDamaged;
        // Rows run from the bottom unless the descriptor says otherwise: of 100 rows, the first
        // stored is number 99.
        putRow(stored.data(), {descriptor & tga::TopDown ? y : info.height - 1 - y}, row, canvas);
    }
    return VicOk;
}

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicTgaInfo(const char* name, VicInfo* info) {
    return stills::describeFile<stills::Tga>(name, info);
}

VicResult VicLoadTga(const char* name, VicImage* image) {
    return stills::loadFile<stills::Tga>(name, image);
}

VicResult VicLoadTgaAlpha(const char* name, VicImage* image, VicImage* alpha) {
    return stills::loadFile<stills::Tga>(name, image, alpha);
}

}  // namespace zor
