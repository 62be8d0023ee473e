/*
 * Turns one entry of a track's sample description into the coding, sizes and colours or sound
 * layout that a decoder needs. describeVideo and describeSound both read the entry's fields
 * strictly in file order, so each skip has to match the layout exactly. Reads past the end are not
 * checked one by one; the reader remembers them, and overrun is asked before a result is returned.
 * Unknown video formats are refused, whereas unknown sound formats are still described, with the
 * coding Other.
 */
#include "formats/quicktime/description.h"

#include <algorithm>
#include <bit>

#include "formats/quicktime/atoms.h"
#include "pixels/rows.h"

namespace zor::qt {
namespace {

constexpr u32 GreyDepthOffset = 32;  // a depth of 40 is 8 bits of grey
constexpr u32 MostChannels = 64;
// Also keeps the conversion of a version 2 rate from double to u32 within range.
constexpr u32 HighestRate = 1 << 20;

constexpr u32 opaque(u32 r, u32 g, u32 b) {
    return AlphaMask | r << 16 | g << 8 | b;
}

// The format's own 256 colours: a cube from white down, ramps of red, green, blue and grey, and black.
constexpr u32 standardColor(u32 index) {
    // One short of 6 * 6 * 6, because the cube's last colour, black, is left to index 255. Index
    // 37 has the steps 1, 0 and 1, so it is 204, 255, 204.
    constexpr u32 CubeColors = 215;
    constexpr u8 Ramp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    constexpr u32 RampChannels[5] = {0x010000, 0x000100, 0x000001, 0x010101, 0};
    if (index < CubeColors) {
        return opaque(255 - index / 36 * 51, 255 - index / 6 % 6 * 51, 255 - index % 6 * 51);
    }
    // The multiplication copies the level into the chosen channels. Index 226 is 11 past the cube:
    // level 0xDD of the second ramp, 0x00DD00.
    return AlphaMask | Ramp[(index - CubeColors) % 10] * RampChannels[(index - CubeColors) / 10];
}

constexpr u32 Standard16Colors[16] = {0xFFFFFF, 0xFCF305, 0xFF6402, 0xDD0806, 0xF20884, 0x4600A5,
                                      0x0000D4, 0x02ABEA, 0x1FB714, 0x006411, 0x562C05, 0x90713A,
                                      0xC0C0C0, 0x808080, 0x404040, 0x000000};

void useDefaultColors(VideoDescription& video, bool grey) {
    const u32 last = (1u << video.depth) - 1;
    for (u32 i = 0; i <= last; i++) {
        // Runs from white at 0 to black at the last index; a depth of 2 gives 255, 170, 85 and 0.
        const u32 level = 255 - i * 255 / last;
        video.colors[i] = grey || video.depth < 4 ? opaque(level, level, level)
                          : video.depth == 4      ? AlphaMask | Standard16Colors[i]
                                                  : standardColor(i);
    }
}

void readColorTable(VideoDescription& video, ByteReader& reader) {
    reader.skip(6);  // seed and flags
    // The file stores the last index, not the count, so 0 means one entry. More than 256 would not
    // fit into colors.
    const u32 count = std::min(reader.be16() + 1u, 256u);
    // Entries that the table leaves out become black.
    std::ranges::fill(video.colors, AlphaMask);
    for (u32 i = 0; i < count; i++) {
        const u64 entry = reader.be64();  // a number, then 16 bits for each channel
        // Takes the high byte of each 16-bit channel, so a red of 0x1234 becomes 0x12. The entry's
        // number is ignored; its place in the table decides.
        video.colors[i] = opaque(u8(entry >> 40), u8(entry >> 24), u8(entry >> 8));
    }
}

std::optional<VideoCoding> videoCoding(u32 format) {
    switch (format) {
    case fourCc("raw "): return VideoCoding::Raw;
    case fourCc("rle "): return VideoCoding::Animation;
    case fourCc("jpeg"):
    case fourCc("mjpa"): return VideoCoding::Jpeg;
    case fourCc("png "): return VideoCoding::Png;
    default: return {};
    }
}

// Byte order means nothing for 8 bits. Sizes other than 8 and 16, and unsigned 16 bits, end up as
// Other.
SoundCoding pcmCoding(u32 bits, bool isSigned, bool bigEndian) {
    if (bits == 8) return isSigned ? SoundCoding::Signed8 : SoundCoding::Unsigned8;
    if (bits != 16 || !isSigned) return SoundCoding::Other;
    return bigEndian ? SoundCoding::BigEndian16 : SoundCoding::LittleEndian16;
}

SoundCoding soundCoding(u32 format, u32 bits, u32 pcmFlags) {
    enum : u32 { Float = 1, BigEndian = 2, Signed = 4, Planar = 32 };
    switch (format) {
    case fourCc("NONE"):
    // Here 8-bit samples are unsigned and wider ones signed.
    case fourCc("raw "): return pcmCoding(bits, bits > 8, true);
    case fourCc("twos"): return pcmCoding(bits, true, true);
    case fourCc("sowt"): return pcmCoding(bits, true, false);
    case fourCc("lpcm"):
        if (pcmFlags & (Float | Planar)) return SoundCoding::Other;
        return pcmCoding(bits, pcmFlags & Signed, pcmFlags & BigEndian);
    default: return SoundCoding::Other;
    }
}

// Returns the format and leaves reader behind the fields that every entry starts with.
u32 readEntryHead(ByteReader& reader) {
    reader.skip(4);  // size
    const u32 format = reader.le32();
    reader.skip(8);  // reserved, data reference
    return format;
}

}  // namespace

std::optional<VideoDescription> describeVideo(ByteSpan entry) {
    ByteReader reader(entry);
    const std::optional<VideoCoding> coding = videoCoding(readEntryHead(reader));
    reader.skip(16);  // version, vendor, qualities
    VideoDescription video{};
    video.width = reader.be16();
    video.height = reader.be16();
    reader.skip(46);  // resolution, data size, frames per sample, compressor name
    video.depth = reader.be16();
    const bool hasColorTable = reader.be16() == 0;
    if (!coding || reader.overrun() || video.width == 0 || video.height == 0) return {};
    video.coding = *coding;

    if (video.coding == VideoCoding::Jpeg || video.coding == VideoCoding::Png) {
        // Extension atoms follow the fixed fields. A field count of 2 means interlaced video with
        // two pictures in a sample, which is refused for JPEG.
        const bool twoFields = ByteReader(findAtom(reader.rest(), "fiel")).byte() == 2;
        if (twoFields && video.coding == VideoCoding::Jpeg) return {};
        return video;
    }

    const bool grey = video.depth > GreyDepthOffset;
    if (grey) video.depth -= GreyDepthOffset;
    // After the subtraction 34 is a grey depth of 2, and 64 fails because grey ends at 8. A depth
    // of 0 fails too, as it has no bit set.
    if (video.depth > (grey ? 8 : 32) || (video.depth != 24 && !std::has_single_bit(video.depth))) return {};
    // Deeper pixels hold their colours themselves, and a default table for them would overrun
    // colors.
    if (video.depth > 8) return video;

    useDefaultColors(video, grey);
    if (hasColorTable && !grey) readColorTable(video, reader);
    if (reader.overrun()) return {};
    return video;
}

std::optional<SoundDescription> describeSound(ByteSpan entry) {
    ByteReader reader(entry);
    const u32 format = readEntryHead(reader);
    const u32 version = reader.be16();
    reader.skip(6);  // revision, vendor
    SoundDescription sound{};
    sound.channels = reader.be16();
    sound.bits = reader.be16();
    reader.skip(4);  // compression, packet size
    // The rate is 16.16 fixed point: 0xAC440000 is 44100.
    sound.rate = reader.be32() >> 16;

    u32 pcmFlags = 0;
    if (version == 2) {  // the fields so far hold placeholders
        reader.skip(4);
        const double rate = std::bit_cast<double>(reader.be64());
        // A NaN fails both comparisons and becomes 0, which is refused below.
        sound.rate = rate >= 1 && rate <= HighestRate ? u32(rate) : 0;
        sound.channels = reader.be32();
        reader.skip(4);
        sound.bits = reader.be32();
        pcmFlags = reader.be32();
    }
    if (reader.overrun() || sound.rate == 0 || sound.channels == 0 || sound.channels > MostChannels)
        return {};
    sound.coding = soundCoding(format, sound.bits, pcmFlags);
    return sound;
}

}  // namespace zor::qt
