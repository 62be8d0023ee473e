/*
 * Applies a frame's chunks straight onto the picture that the frame before left, which the delta
 * chunks build on. decodeChunks steps from header to header and picks a decoder by type, which
 * works on its own copy of the reader. RowWriter bounds the output by the row, and the reader's
 * overrun flag ends the packet loops when the input runs out.
 */
#include "formats/flic/decode.h"

#include <algorithm>

#include "core/palette.h"
#include "formats/flic/format.h"

namespace zor::flic {
namespace {

// A frame needs one. Six bytes can ask for a pass over the whole picture, so there has to be a limit.
constexpr u32 MostPictureChunks = 64;

// Writes along one row and drops what passes its end.
class RowWriter {
public:
    RowWriter(const Picture& picture, u32 y)
        : row_(picture.pixels + y * picture.pitch), room_(picture.width) {}

    bool full() const { return room_ == 0; }

    // Returns the part of the next count bytes that lies in the row: with 3 left, a count of 5
    // gives 3, and later calls give none. Skips use it too and ignore the result.
    std::span<u8> advance(u32 count) {
        const std::span<u8> passed(row_, std::min(count, room_));
        row_ += passed.size();
        room_ -= u32(passed.size());
        return passed;
    }

    void copy(ByteReader& in, u32 count) {
        // The input moves on by the full count even if the row takes less, so the next packet
        // starts at the right byte.
        const ByteSpan bytes = in.take(count);
        const std::span<u8> out = advance(count);
        if (!in.overrun()) std::copy_n(bytes.data(), out.size(), out.data());
    }

    // Repeats the next unit of one or two bytes.
    template <u32 Unit>
    void repeat(ByteReader& in, u32 times) {
        const ByteSpan value = in.take(Unit);
        const std::span<u8> out = advance(times * Unit);
        if (in.overrun()) return;
        // For a unit of one byte both halves are the same. If 3 bytes of room are left, a pair is
        // written as first, second, first.
        const u8 pair[2] = {value.front(), value.back()};
        for (size_t i = 0; i < out.size(); i++) out[i] = pair[i % Unit];
    }

private:
    u8* row_;
    u32 room_;
};

template <u32 Unit>
void applyDeltaPackets(ByteReader& in, u32 packets, RowWriter row) {
    for (; packets > 0 && !in.overrun(); packets--) {
        // The skip is in bytes for both units, but the count is in units. With Unit 2, the bytes
        // 04 FE 11 22 skip four bytes and write the pair 11 22 twice.
        row.advance(in.byte());
        const i32 count = in.signedByte();
        if (count >= 0) {
            row.copy(in, count * Unit);
        } else {
            row.repeat<Unit>(in, -count);
        }
    }
}

void decodeWordDelta(ByteReader in, const Picture& picture) {
    constexpr u16 SkipRows = 0xC000;
    constexpr u16 LastPixel = 0x8000;
    u32 y = 0;
    for (u32 records = in.le16(); records > 0 && !in.overrun(); records--, y++) {
        u16 control = in.le16();
        // Row skips are negative words and use up no record: 0xFFFE gives 0x10000 - 0xFFFE = 2
        // rows.
        for (; control >= SkipRows && y < picture.height; control = in.le16()) y += 0x10000 - control;
        if (y >= picture.height) return;
        if (control & LastPixel) {
            // Whole pairs do not reach the last pixel of an odd width. The width must be above 0
            // here, which decodeChunks sees to.
            picture.pixels[y * picture.pitch + picture.width - 1] = u8(control);
            control = in.le16();
        }
        applyDeltaPackets<2>(in, control, RowWriter(picture, y));
    }
}

void decodeByteDelta(ByteReader in, const Picture& picture) {
    const u32 first = in.le16();
    const u32 end = std::min(first + in.le16(), picture.height);
    for (u32 y = first; y < end; y++) applyDeltaPackets<1>(in, in.byte(), RowWriter(picture, y));
}

void decodeByteRun(ByteReader in, const Picture& picture) {
    for (u32 y = 0; y < picture.height; y++) {
        in.skip(1);  // a packet count, too small for wide rows
        for (RowWriter row(picture, y); !row.full() && !in.overrun();) {
            // The sign works the other way round than in the delta packets: positive repeats,
            // negative copies. A count of 0 still takes a value byte, so the loop gets to the end
            // of the input.
            const i32 count = in.signedByte();
            if (count >= 0) {
                row.repeat<1>(in, count);
            } else {
                row.copy(in, -count);
            }
        }
    }
}

void decodeRaw(ByteReader in, const Picture& picture) {
    for (u32 y = 0; y < picture.height; y++) RowWriter(picture, y).copy(in, picture.width);
}

void decodeBlack(ByteReader, const Picture& picture) {
    for (u32 y = 0; y < picture.height; y++)
        std::memset(picture.pixels + y * picture.pitch, 0, picture.width);
}

void decodePalette(ByteReader in, bool sixBits, RgbPalette& palette) {
    u32 entry = 0;
    for (u32 packets = in.le16(); packets > 0 && entry < 256; packets--) {
        entry += in.byte();
        // A count byte of 0 means 256: u8(0 - 1) + 1 = 256, while 1 stays 1.
        const u32 count = u8(in.byte() - 1) + 1;
        const ByteSpan rgb = in.take(count * 3);
        if (in.overrun()) return;
        for (u32 i = 0; i < rgb.size() && entry < 256; i += 3) {
            const RgbColor color{rgb[i], rgb[i + 1], rgb[i + 2]};
            palette.colors[entry++] = sixBits ? widenSixBits(color) : color;
        }
    }
}

using PictureDecoder = void(ByteReader, const Picture&);

PictureDecoder* pictureDecoderFor(ChunkType type) {
    switch (type) {
    case ChunkType::WordDelta: return decodeWordDelta;
    case ChunkType::ByteDelta: return decodeByteDelta;
    case ChunkType::Black: return decodeBlack;
    case ChunkType::ByteRun: return decodeByteRun;
    case ChunkType::Raw: return decodeRaw;
    default: return nullptr;
    }
}

}  // namespace

bool decodeChunks(ByteSpan data, u32 frameBytes, u32 chunkCount, const Picture& picture,
                  RgbPalette& palette) {
    const bool cutShort = data.size() < frameBytes;
    bool hadPalette = false;
    u32 pictureChunksLeft = picture.width != 0 ? MostPictureChunks : 0;
    for (ByteSpan frame = data; chunkCount > 0 && frame.size() >= sizeof(ChunkHeader); chunkCount--) {
        const auto chunk = loadLe<ChunkHeader>(frame.data());
        // A chunk without a usable size runs to the frame's end, which a frame cut short lacks.
        const bool bounded = chunk.size >= sizeof chunk && chunk.size <= frame.size();
        if (cutShort && !bounded) break;
        // Reaches to the end of the frame's data, not the chunk's, so a chunk that states too
        // small a size still decodes in full.
        const ByteReader chunkData(frame.subspan(sizeof chunk));
        if (chunk.type == ChunkType::Palette256 || chunk.type == ChunkType::Palette64) {
            decodePalette(chunkData, chunk.type == ChunkType::Palette64, palette);
            hadPalette = true;
        } else if (PictureDecoder* decode = pictureDecoderFor(chunk.type); decode && pictureChunksLeft > 0) {
            decode(chunkData, picture);
            pictureChunksLeft--;
        }
        // Without a usable size the next header cannot be found.
        if (!bounded) break;
        frame = frame.subspan(chunk.size);
    }
    return hadPalette;
}

}  // namespace zor::flic
