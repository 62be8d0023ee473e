/*
 * Turns a PNG file in memory into rows on a Canvas. Png::parse checks the signature and header and
 * fills the fields that Png::decode relies on, so decode needs a parse that returned true. decode
 * sets a colour table for 8-bit images, then walks the passes: ImageData inflates a filtered row
 * into a buffer, unfilter restores it in place, and putRow hands its pixels to the canvas. The
 * inflated bytes form one continuous stream, so rows and passes must be taken in file order.
 */
#include <algorithm>
#include <bit>

#include "formats/stills/png.h"
#include "formats/stills/reading.h"

namespace zor::stills {
namespace {

// Moves on to just behind the next chunk of that type and returns its data, as far as the file has it.
ByteSpan takeChunk(ByteReader& in, u32 wanted) {
    // Empty chunks of the wanted type are passed over too, so that an empty result can only mean
    // that the file has no more of them.
    while (in.remaining() != 0) {
        const u32 length = in.be32();
        const u32 type = in.le32();
        const ByteSpan data = in.take(std::min<size_t>(length, in.remaining()));
        in.skip(4);  // the CRC: for the pixels, zlib's own checksum does as well
        if (type == wanted && !data.empty()) return data;
    }
    return {};
}

// The inflated contents of the IDAT chunks.
class ImageData {
public:
    explicit ImageData(ByteReader chunks) : chunks_(chunks) {}

    bool start() { return inflateInit(&stream_) == Z_OK; }

    // Z_DATA_ERROR counts as damage even when bytes is full, since a wrong checksum can show up in
    // the very call that gives the last byte.
    VicResult fill(std::span<u8> bytes) {
        const int status = inflateInto(bytes);
        if (status == Z_MEM_ERROR) return VicOutOfMemory;
        return stream_.avail_out == 0 && status != Z_DATA_ERROR ? VicOk : VicDamaged;
    }

    // Reads on to the checksum. A stream that lacks it, or has bytes to spare, has still given every pixel.
    VicResult finish() {
        // inflateInto does nothing without room for output, so one byte is offered to make it read
        // on.
        u8 spare[1];
        return inflateInto(spare) == Z_DATA_ERROR ? VicDamaged : VicOk;
    }

private:
    int inflateInto(std::span<u8> bytes) {
        stream_.next_out = bytes.data();
        stream_.avail_out = uInt(bytes.size());
        int status = Z_OK;
        // Once the IDAT chunks are used up, avail_in stays 0 and inflate answers Z_BUF_ERROR when
        // it can make no progress, which ends the loop with avail_out above 0.
        while (status == Z_OK && stream_.avail_out != 0) {
            if (stream_.avail_in == 0) {
                const ByteSpan data = takeChunk(chunks_, fourCc("IDAT"));
                stream_.next_in = const_cast<u8*>(data.data());
                stream_.avail_in = uInt(data.size());
            }
            status = inflate(&stream_, Z_NO_FLUSH);
        }
        return status;
    }

    ByteReader chunks_;
    png::ZlibStream<inflateEnd> stream_;
};

// The filters take what lies left of a row for zeros, so that many zeros precede each row in memory.
constexpr u32 LargestPixelBytes = 8;

// Undoes the filter in place. The loop must run from left to right, since left[i] is a byte that
// it restored pixelBytes steps earlier. Sums wrap at 256, and an unknown filter number gives
// false.
bool unfilter(u8 filter, std::span<u8> bytes, const u8* above, u32 pixelBytes) {
    u8* const row = bytes.data();
    const u8* const left = row - pixelBytes;
    const u8* const aboveLeft = above - pixelBytes;
    const auto add = [=](auto prediction) {
        for (size_t i = 0; i < bytes.size(); i++) row[i] = u8(row[i] + prediction(i));
        return true;
    };
    switch (filter) {
    case png::None: return true;
    case png::Sub: return add([=](size_t i) { return left[i]; });
    case png::Up: return add([=](size_t i) { return above[i]; });
    case png::Average: return add([=](size_t i) { return (left[i] + above[i]) / 2; });
    case png::Paeth:
        return add([=](size_t i) { return png::paethPrediction(left[i], above[i], aboveLeft[i]); });
    default: return false;
    }
}

struct Pass {
    u32 x, y, xStep, yStep;
};

constexpr Pass PlainPasses[] = {{0, 0, 1, 1}};
constexpr Pass InterlacedPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Samples in a pixel, by colour type; 0 for types that do not exist.
constexpr u8 ChannelsOfType[] = {1, 0, 3, 1, 2, 0, 4};

struct Png {
    // 8 signature bytes, 8 for the chunk's length and type, 13 of header and 4 of CRC make 33;
    // decode looks for further chunks from there.
    static constexpr u32 Bytes = sizeof png::Signature + 8 + png::HeaderChunkBytes + 4;

    VicInfo info = {};
    u32 sampleBits = 0;
    u32 colorType = 0;
    u32 channels = 0;
    bool interlaced = false;

    bool parse(ByteSpan file);
    VicResult decode(ByteSpan file, Canvas& canvas) const;

private:
    bool sampleBitsFitType() const;
    // Cannot wrap: 65535 pixels of 4 samples of 16 bits are 4194240 bits. Ten 1-bit pixels take 2
    // bytes.
    u32 rowBytes(u32 width) const { return divideUp(width * channels * sampleBits, 8); }
    void putRow(const u8* stored, u32 width, RowPlace place, RowBuffers& row, Canvas& canvas) const;
    VicResult decodePass(const Pass& pass, ImageData& data, RowBuffers& row, Canvas& canvas) const;
};

bool Png::parse(ByteSpan file) {
    ByteReader in(file);
    if (file.size() < Bytes || !std::ranges::equal(in.take(sizeof png::Signature), png::Signature))
        return false;
    if (in.be32() != png::HeaderChunkBytes || in.le32() != fourCc("IHDR")) return false;
    info.width = in.be32();
    info.height = in.be32();
    sampleBits = in.byte();
    colorType = in.byte();
    const u16 compressionAndFilterMethod = in.be16();
    const u8 interlaceMethod = in.byte();
    interlaced = interlaceMethod == 1;
    channels = colorType < sizeof ChannelsOfType ? ChannelsOfType[colorType] : 0;
    // Grey with alpha has 2 channels and so counts as 8-bit without alpha; putRow steps over its
    // second sample.
    info.depth = channels >= 3 ? 24 : 8;
    info.hasAlpha = colorType == png::Rgba;
    return sizeIsReadable(info.width, info.height) && channels != 0 && sampleBitsFitType() &&
           compressionAndFilterMethod == 0 && interlaceMethod <= 1;
}

// Single samples may have 1, 2, 4 or 8 bits, and 16 unless they are palette indices; pixels of
// several samples have 8 or 16.
bool Png::sampleBitsFitType() const {
    const u32 least = channels == 1 ? 1 : 8;
    const u32 most = colorType == png::Indexed ? 8 : 16;
    return std::has_single_bit(sampleBits) && sampleBits >= least && sampleBits <= most;
}

// A 16-bit sample gives its first, high byte.
void Png::putRow(const u8* stored, u32 width, RowPlace place, RowBuffers& row, Canvas& canvas) const {
    // This is 0 for samples of under 8 bits, which makes pixelBytes 0 as well and sends packed
    // rows to unpackSamples.
    const u32 sampleBytes = sampleBits / 8;
    const u32 pixelBytes = channels * sampleBytes;
    if (info.depth == 24) {
        for (u32& color : row.colors.first(width)) {
            const u32 alpha = info.hasAlpha ? stored[3 * sampleBytes] : 255;
            color = makeColor(stored[0], stored[sampleBytes], stored[2 * sampleBytes], alpha);
            stored += pixelBytes;
        }
        canvas.putColors(place, row.colors.first(width));
        return;
    }
    const std::span<u8> indices = row.indices.first(width);
    if (pixelBytes <= 1) {
        unpackSamples(stored, sampleBits, indices);
    } else {
        for (u32 x = 0; x < width; x++) indices[x] = stored[x * pixelBytes];
    }
    canvas.putIndices(place, indices);
}

VicResult Png::decodePass(const Pass& pass, ImageData& data, RowBuffers& row, Canvas& canvas) const {
    // A pass without columns has no bytes in the stream, not even filter bytes, so nothing may be
    // read for it. An image 3 pixels wide has none in the pass that starts at x = 4.
    if (pass.x >= info.width) return VicOk;
    const u32 width = divideUp(info.width - pass.x, pass.xStep);
    const u32 bytes = rowBytes(width);
    // A pass starts with zeros for the row above, so what the previous pass left must go. packed
    // has two halves, each with LargestPixelBytes zeros before its row; current and above point
    // into them and trade places after a row.
    std::ranges::fill(row.packed, 0);
    u8* current = &row.packed[LargestPixelBytes];
    u8* above = current + row.packed.size() / 2;
    for (u32 y = pass.y; y < info.height; y += pass.yStep) {
        // The filter byte borrows the last of the zeros.
        if (const VicResult result = data.fill({current - 1, bytes + 1})) return result;
        // The exchange puts the zero back before unfilter reads that byte as a left neighbour.
        if (!unfilter(std::exchange(current[-1], 0), {current, bytes}, above, rowBytes(1))) return VicDamaged;
        putRow(current, width, {y, pass.x, pass.xStep}, row, canvas);
        std::swap(current, above);
    }
    return VicOk;
}

VicResult Png::decode(ByteSpan file, Canvas& canvas) const {
    ByteReader chunks(file.subspan(Bytes));
    if (colorType == png::Indexed) {
        const ByteSpan palette = takeChunk(chunks, fourCc("PLTE"));
        if (palette.empty()) return VicDamaged;
        canvas.setColorTable(tableFromRgb(palette));
    } else if (info.depth == 8) {
        // putRow keeps the high byte of a 16-bit grey, so its ramp is the one for 8 bits.
        canvas.setColorTable(greyRamp(std::min(sampleBits, 8u)));
    }

    RowBuffers row;
    ImageData data(chunks);
    if (!row.allocate(info.width, 2 * (LargestPixelBytes + rowBytes(info.width))) || !data.start())
        return VicOutOfMemory;
    using Passes = std::span<const Pass>;
    for (const Pass& pass : interlaced ? Passes(InterlacedPasses) : Passes(PlainPasses)) {
        if (const VicResult result = decodePass(pass, data, row, canvas)) return result;
    }
    return data.finish();
}

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicPngInfo(const char* name, VicInfo* info) {
    return stills::describeFile<stills::Png>(name, info);
}

VicResult VicLoadPng(const char* name, VicImage* image) {
    return stills::loadFile<stills::Png>(name, image);
}

VicResult VicLoadPngAlpha(const char* name, VicImage* image, VicImage* alpha) {
    return stills::loadFile<stills::Png>(name, image, alpha);
}

VicResult VicDecodePng(ByteSpan file, VicImage* image) {
    return stills::decodeBytes<stills::Png>(file, image);
}

}  // namespace zor
