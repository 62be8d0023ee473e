// AVI files, put together by hand.
#pragma once

#include <algorithm>

#include "support/files.h"

namespace test {

// A negative height goes into the bitmap header as it is, which marks rows stored top-down, while
// the other headers get its absolute value. Frames are written as given, so their rows must
// already have the layout that the format asks for.
struct AviVideo {
    int32_t width, height;
    uint32_t bits;
    std::vector<uint32_t> colors;
    std::vector<Bytes> frames;  // at 10 a second
    uint32_t compression = 0;
};

inline Bytes riffChunk(std::string_view id, std::initializer_list<Bytes> parts,
                       std::string_view listType = "") {
    Bytes body;
    putText(body, listType);
    for (const Bytes& part : parts) body.insert(body.end(), part.begin(), part.end());
    Bytes chunk;
    putText(chunk, id);
    put32(chunk, uint32_t(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    // Chunks start at even offsets, but the size field leaves out the padding: a body of 3 bytes
    // is stored as size 3 and takes 12 bytes with its header.
    chunk.resize((chunk.size() + 1) & ~size_t{1});
    return chunk;
}

inline Bytes words(const std::vector<uint32_t>& values) {
    Bytes bytes;
    for (const uint32_t value : values) put32(bytes, value);
    return bytes;
}

inline Bytes bitmapHeader(int32_t width, int32_t height, uint32_t bits,
                          const std::vector<uint32_t>& colors = {}) {
    // The fourth word holds two 16-bit fields, one plane and the bit depth, so 24 bits give
    // 0x00180001.
    std::vector<uint32_t> header{
        40, uint32_t(width), uint32_t(height), bits << 16 | 1, 0, 0, 0, 0, uint32_t(colors.size()), 0};
    header.insert(header.end(), colors.begin(), colors.end());
    return words(header);
}

inline Bytes aviFile(const AviVideo& video) {
    constexpr uint32_t HasIndex = 0x10, KeyFrame = 0x10, Vids = 0x73646976;
    const uint32_t count = uint32_t(video.frames.size());
    const uint32_t width = uint32_t(video.width), height = uint32_t(std::abs(video.height));
    Bytes data, index;
    for (const Bytes& frame : video.frames) {
        putText(index, "00db");
        // Offsets count from the list type "movi", hence the 4, and are taken before the frame is
        // appended. With frames of 8 bytes the chunks start at 4 and 20.
        for (const size_t value : {size_t{KeyFrame}, 4 + data.size(), frame.size()})
            put32(index, uint32_t(value));
        const Bytes chunk = riffChunk("00db", {frame});
        data.insert(data.end(), chunk.begin(), chunk.end());
    }
    Bytes format = bitmapHeader(video.width, video.height, video.bits, video.colors);
    // Byte 16 is the compression field, which bitmapHeader leaves at 0.
    std::ranges::copy(words({video.compression}), &format[16]);
    const Bytes stream = riffChunk(
        "LIST",
        {riffChunk("strh", {words({Vids, 0, 0, 0, 0, 1, 10, 0, count, 0, 0, 0, 0, height << 16 | width})}),
         riffChunk("strf", {format})},
        "strl");
    // 100000 microseconds a frame has to agree with the rate of 10 over 1 in the stream header.
    const Bytes header =
        riffChunk("avih", {words({100000, 0, 0, HasIndex, count, 0, 1, 0, width, height, 0, 0, 0, 0})});
    return riffChunk("RIFF",
                     {riffChunk("LIST", {header, stream}, "hdrl"), riffChunk("LIST", {data}, "movi"),
                      riffChunk("idx1", {index})},
                     "AVI ");
}

}  // namespace test
