// What the kit's decoders share.
#pragma once

#include "core/memory.h"
#include "formats/stills/canvas.h"

namespace zor::stills {

// The largest width and height that the kit's own decoders take, which keeps their row arithmetic from
// wrapping.
constexpr u32 LargestSide = 65535;

constexpr bool sizeIsReadable(u32 width, u32 height) {
    return width >= 1 && width <= LargestSide && height >= 1 && height <= LargestSide;
}

// A file, or its start, in memory.
class FileBytes {
public:
    static constexpr u64 Whole = ~u64{0};

    VicResult read(const char* name, u64 limit);
    ByteSpan bytes() const { return {block_.get(), size_}; }

private:
    Owned<u8[]> block_;
    u32 size_ = 0;
};

// Room for one row of the file, in each of the forms that it passes through.
class RowBuffers {
public:
    bool allocate(u32 width, u32 packedBytes);

    std::span<u8> packed;
    std::span<u8> indices;
    std::span<u32> colors;

private:
    Owned<u32[]> block_;
};

// A format's Header has a VicInfo `info`, `Bytes` for how much of the file's start tells it, and
//     bool parse(ByteSpan file);
//     VicResult decode(ByteSpan file, Canvas& canvas) const;

template <class Header>
VicResult describeFile(const char* name, VicInfo* info) {
    FileBytes start;
    if (const VicResult result = start.read(name, Header::Bytes)) return result;
    Header header;
    if (!header.parse(start.bytes())) return VicWrongFormat;
    *info = header.info;
    return VicOk;
}

template <class Header>
VicResult decodeBytes(ByteSpan file, VicImage* image, VicImage* alpha = nullptr) {
    Header header;
    if (!header.parse(file)) return VicWrongFormat;
    Canvas canvas(*image, alpha);
    return canvas.accepts(header.info) ? header.decode(file, canvas) : VicBadSize;
}

template <class Header>
VicResult loadFile(const char* name, VicImage* image, VicImage* alpha = nullptr) {
    FileBytes file;
    if (const VicResult result = file.read(name, FileBytes::Whole)) return result;
    return decodeBytes<Header>(file.bytes(), image, alpha);
}

}  // namespace zor::stills
