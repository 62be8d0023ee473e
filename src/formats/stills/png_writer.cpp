/*
 * Writes an image as a PNG file without interlacing: with a palette if it is 8 bits deep,
 * otherwise as RGB. Encoder filters one row at a time and feeds it to deflate, whose output
 * gathers in chunk_ and goes out as an IDAT chunk when that is full or the stream ends. start()
 * must succeed before encode(), and encode() can run once, because it finishes the stream.
 */
#include "formats/stills/png.h"
#include "formats/stills/writing.h"

namespace zor::stills {
namespace {

constexpr u32 DataChunkBytes = 32 << 10;

void putChunk(ZorFile* file, u32 type, const void* data, u32 bytes) {
    uLong crc = crc32(0, reinterpret_cast<const u8*>(&type), sizeof type);
    // With a null pointer crc32 returns its starting value and would lose the type's share, so the
    // empty IEND chunk must skip this call.
    if (bytes != 0) crc = crc32(crc, static_cast<const u8*>(data), bytes);
    put32(file, {swapBytes(bytes), type});
    ZorFilePut(file, data, bytes);
    put32(file, {swapBytes(u32(crc))});
}

void putHeader(ZorFile* file, const VicImage& image) {
    u8 header[png::HeaderChunkBytes] = {};
    storeBe(header, widthOf(image));
    storeBe(header + 4, heightOf(image));
    header[8] = 8;
    header[9] = depthOf(image) == 8 ? png::Indexed : png::Rgb;
    ZorFilePut(file, png::Signature, sizeof png::Signature);
    putChunk(file, fourCc("IHDR"), header, sizeof header);
    if (depthOf(image) == 8) {
        const RgbPalette palette = paletteOf(image);
        putChunk(file, fourCc("PLTE"), &palette, sizeof palette);
    }
}

class Encoder {
public:
    explicit Encoder(const VicImage& image)
        : image_(image), rowBytes_(widthOf(image) * (depthOf(image) / 8)) {}

    // Rows 0 and 1 take turns as the current row and the one above; row 2 takes the filtered
    // bytes. The filter reads the margins, and row 1 as the row above the first, before anything
    // here writes them, so it counts on zeros from allocateArray.
    bool start() {
        rows_ = allocateArray<u8>(CheckedSize(Margin + rowBytes_) * 3, "image");
        chunk_ = allocateArray<u8>(DataChunkBytes, "image");
        return rows_ && chunk_ && deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
    }

    VicResult encode(ZorFile* file) {
        putHeader(file, image_);
        emptyChunk();
        for (u32 y = 0; y < heightOf(image_); y++) {
            stream_.next_in = filteredRow(y);
            stream_.avail_in = 1 + rowBytes_;
            while (stream_.avail_in != 0) compress(file, Z_NO_FLUSH);
        }
        // Z_OK means that deflate ran out of room with output still to come; compress has emptied
        // the chunk by then, so the next call can go on.
        while (compress(file, Z_FINISH) == Z_OK) {
        }
        putChunk(file, fourCc("IEND"), nullptr, 0);
        return VicOk;
    }

private:
    // Before each row: the black pixel that the filter sees left of it, or room for the filter byte.
    static constexpr u32 Margin = 3;

    // With 30 bytes to a row, the rows start at 3, 36 and 69.
    u8* row(u32 index) const { return &rows_[index * (Margin + rowBytes_) + Margin]; }

    // Indices do not predict one another; for colours, Paeth's filter is rarely beaten by much.
    u8* filteredRow(u32 y) const {
        u8* const filtered = row(2);
        if (depthOf(image_) == 8) {
            copyRowSamples(image_, y, filtered);
            filtered[-1] = png::None;
            return filtered - 1;
        }
        u8* const current = row(y % 2);
        const u8* const above = row(1 - y % 2);
        copyRowSamples(image_, y, current);
        // The index is signed because i - 3 reaches back into the margin for the first pixel.
        // Predictions come from the unfiltered bytes, which is why the result needs a row of its
        // own.
        for (i32 i = 0, count = i32(rowBytes_); i < count; i++) {
            filtered[i] = u8(current[i] - png::paethPrediction(current[i - 3], above[i], above[i - 3]));
        }
        filtered[-1] = png::Paeth;
        return filtered - 1;
    }

    void emptyChunk() {
        stream_.next_out = chunk_.get();
        stream_.avail_out = DataChunkBytes;
    }

    int compress(ZorFile* file, int flush) {
        const int status = deflate(&stream_, flush);
        if (stream_.avail_out == 0 || status == Z_STREAM_END) {
            // The size is what deflate has used: with 2768 bytes of room left, 32768 - 2768 =
            // 30000.
            putChunk(file, fourCc("IDAT"), chunk_.get(), DataChunkBytes - stream_.avail_out);
            emptyChunk();
        }
        return status;
    }

    const VicImage& image_;
    u32 rowBytes_;
    Owned<u8[]> rows_;
    Owned<u8[]> chunk_;
    png::ZlibStream<deflateEnd> stream_;
};

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicSavePng(const char* name, const VicImage* image) {
    stills::Encoder encoder(*image);
    if (!encoder.start()) return VicOutOfMemory;
    return stills::saveFile(name, [&](ZorFile* file) { return encoder.encode(file); });
}

}  // namespace zor
