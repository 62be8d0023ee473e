/*
 * Turns the first frame of a GIF into rows of indices on a canvas, and counts frames without
 * decoding their pixels. Gif::parse must come first, since it checks the signature and keeps the
 * size and flags that decode and countFrames go by. Both walk the blocks behind the header with
 * takeFrame, which fills a Frame with views into the file's bytes, so those bytes must outlive it.
 * To load, the frame's sub-blocks are joined into one stretch of codes, from which an LzwDecoder
 * fills a row at a time.
 */
#include <algorithm>

#include "core/bit_reader.h"
#include "formats/stills/gif.h"
#include "formats/stills/reading.h"

namespace zor::stills {
namespace {

constexpr u8 HasTransparentIndex = 0x01;  // in the flags of a graphic control extension

// A string may run past the end of a row. What is left of it waits in pending_ for the next fill,
// so one decoder must serve the whole frame, with its rows in stored order.
class LzwDecoder {
public:
    LzwDecoder(ByteSpan codes, u32 indexBits) : in_(codes), indexBits_(indexBits) { restart(); }

    // False when the codes end first, or make no sense.
    bool fill(std::span<u8> row) {
        for (u8& index : row) {
            if (pendingCount_ == 0 && !expandNextCode()) return false;
            index = pending_[--pendingCount_];
        }
        return true;
    }

private:
    static constexpr u32 NoCode = ~0u;

    u32 clearCode() const { return 1u << indexBits_; }
    u32 endCode() const { return clearCode() + 1; }

    // With 8 index bits, the clear code is 256, the end code 257 and the first free code 258, and
    // codes start at 9 bits.
    void restart() {
        codeBits_ = indexBits_ + 1;
        nextCode_ = endCode() + 1;
        previous_ = NoCode;
    }

    bool expandNextCode() {
        u32 code = in_.read(codeBits_);
        // A clear code resets the width, so the code behind it must be read afresh with the new
        // one.
        for (; code == clearCode(); code = in_.read(codeBits_)) restart();
        // No code may lie beyond the one about to be defined, or the walk below would use entries
        // not yet set.
        if (in_.overrun() || code == endCode() || code > nextCode_) return false;

        // The code that is about to be defined is the previous string and that string's first index.
        u32 link = code;
        // With 8 index bits, the codes 65 and 258 right after a clear give 65 and then 65, 65.
        if (code == nextCode_) {
            if (previous_ == NoCode) return false;
            pending_[pendingCount_++] = firstIndex_;
            link = previous_;
        }
        // An entry's prefix is a smaller code than its own, so the walk must end at a single
        // index, and the string cannot outgrow pending_.
        for (; link > endCode(); link = prefix_[link]) pending_[pendingCount_++] = suffix_[link];
        pending_[pendingCount_++] = firstIndex_ = u8(link);

        if (previous_ != NoCode && nextCode_ < gif::CodeCount) {
            prefix_[nextCode_] = u16(previous_);
            suffix_[nextCode_++] = firstIndex_;
        }
        // Once 511 is defined, the next code no longer fits 9 bits and the width becomes 10. It
        // stops at 12; a full table takes no more entries until a clear.
        if (nextCode_ >= 1u << codeBits_ && codeBits_ < gif::LongestCodeBits) codeBits_++;
        previous_ = code;
        return true;
    }

    BitReader in_;
    u32 indexBits_;
    u32 codeBits_ = 0;
    u32 nextCode_ = 0;
    u32 previous_ = NoCode;
    u8 firstIndex_ = 0;  // of the previous code's string
    u32 pendingCount_ = 0;
    u16 prefix_[gif::CodeCount] = {};
    u8 suffix_[gif::CodeCount] = {};
    u8 pending_[gif::CodeCount] = {};  // the current string, backwards
};

struct Frame {
    u32 left = 0, top = 0, width = 0, height = 0;
    u8 flags = 0;
    u8 transparentIndex = 0;
    ByteSpan table;  // empty: the screen's
    u32 indexBits = 0;
    ByteSpan subBlocks;
};

struct Pass {
    u32 firstRow, step;
};

constexpr Pass PlainPasses[] = {{0, 1}};
// Ten rows are stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
constexpr Pass InterlacedPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

// Three bytes for each of the 2 << n colours, so flags of 0x87 take 768 bytes. Without HasTable
// nothing is consumed and the table is empty.
ByteSpan takeTable(ByteReader& in, u8 flags) {
    return in.take(flags & gif::HasTable ? 6u << (flags & gif::TableSize) : 0);
}

// A chain of sub-blocks with their length bytes, as far as the file has it.
ByteSpan takeSubBlocks(ByteReader& in) {
    const ByteSpan start = in.rest();
    while (const u8 length = in.byte()) in.skip(length);
    return start.first(start.size() - in.remaining());
}

// out needs room for subBlocks.size() bytes; the length bytes are dropped, so the result is
// shorter. A last sub-block that the file cuts off gives what it has.
ByteSpan joinSubBlocks(ByteSpan subBlocks, u8* out) {
    u8* end = out;
    ByteReader in(subBlocks);
    for (u8 length = in.byte(); length != 0; length = in.byte()) {
        end = std::ranges::copy(in.take(std::min<size_t>(length, in.remaining())), end).out;
    }
    return {out, end};
}

// False at the trailer, at the end of the file and at anything that is no block.
bool takeFrame(ByteReader& in, Frame& frame) {
    // Cleared so that no transparent index carries over from the frame before.
    frame = {};
    u8 block = in.byte();
    for (; block == gif::Extension; block = in.byte()) {
        const u8 label = in.byte();
        const ByteSpan body = takeSubBlocks(in);
        // body[0] is the length byte, which puts the flags at 1 and the index at 4, behind two
        // bytes of delay.
        if (label == gif::GraphicControl && body.size() > 4 && body[1] & HasTransparentIndex) {
            frame.transparentIndex = body[4];
        }
    }
    if (block != gif::Image) return false;
    frame.left = in.le16();
    frame.top = in.le16();
    frame.width = in.le16();
    frame.height = in.le16();
    frame.flags = in.byte();
    frame.table = takeTable(in, frame.flags);
    frame.indexBits = in.byte();
    frame.subBlocks = takeSubBlocks(in);
    return !frame.subBlocks.empty();
}

VicResult decodeFrame(const Frame& frame, Canvas& canvas) {
    if (!sizeIsReadable(frame.width, frame.height) || frame.indexBits < 1 || frame.indexBits > 8)
        return VicDamaged;
    const Owned<u8[]> codes = allocateArray<u8>(frame.subBlocks.size(), "image");
    RowBuffers row;
    if (!codes || !row.allocate(frame.width, 0)) return VicOutOfMemory;
    // The decoder reads out of codes, which is declared before it and so is freed after it.
    const Owned<LzwDecoder> decoder =
        allocateRecord<LzwDecoder>("image", joinSubBlocks(frame.subBlocks, codes.get()), frame.indexBits);
    if (!decoder) return VicOutOfMemory;

    using Passes = std::span<const Pass>;
    for (const Pass& pass : frame.flags& gif::Interlaced ? Passes(InterlacedPasses) : Passes(PlainPasses)) {
        for (u32 y = pass.firstRow; y < frame.height; y += pass.step) {
            if (!decoder->fill(row.indices)) return VicDamaged;
            canvas.putIndices({frame.top + y, frame.left}, row.indices);
        }
    }
    return VicOk;
}

struct Gif {
    // Six bytes of signature, four of size, one of flags and two that parse leaves unread.
    static constexpr u32 Bytes = 13;

    VicInfo info = {};
    u8 flags = 0;

    bool parse(ByteSpan file) {
        if (file.size() < Bytes) return false;
        if (std::memcmp(file.data(), "GIF87a", 6) != 0 && std::memcmp(file.data(), "GIF89a", 6) != 0)
            return false;
        ByteReader in(file.subspan(6));
        info.width = in.le16();
        info.height = in.le16();
        info.depth = 8;
        flags = in.byte();
        return sizeIsReadable(info.width, info.height);
    }

    VicResult decode(ByteSpan file, Canvas& canvas) const {
        ByteReader in(file.subspan(Bytes));
        const ByteSpan screenTable = takeTable(in, flags);
        Frame frame;
        if (!takeFrame(in, frame)) return VicDamaged;
        const ByteSpan table = frame.table.empty() ? screenTable : frame.table;
        canvas.setColorTable(table.empty() ? greyRamp(8) : tableFromRgb(table));

        // What the frame leaves of the screen looks like its transparent pixels.
        RowBuffers row;
        if (!row.allocate(info.width, 0)) return VicOutOfMemory;
        std::ranges::fill(row.indices, frame.transparentIndex);
        for (u32 y = 0; y < info.height; y++) canvas.putIndices({y}, row.indices);
        return decodeFrame(frame, canvas);
    }

    i32 countFrames(ByteSpan file) const {
        ByteReader in(file.subspan(Bytes));
        takeTable(in, flags);
        i32 count = 0;
        // A frame counts as soon as one byte of its sub-blocks is there, whatever its codes hold.
        for (Frame frame; takeFrame(in, frame);) count++;
        return count;
    }
};

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicGifInfo(const char* name, VicInfo* info) {
    return stills::describeFile<stills::Gif>(name, info);
}

i32 VicGifFrameCount(const char* name) {
    stills::FileBytes file;
    if (const VicResult result = file.read(name, stills::FileBytes::Whole)) return result;
    stills::Gif gif;
    return gif.parse(file.bytes()) ? gif.countFrames(file.bytes()) : VicWrongFormat;
}

VicResult VicLoadGif(const char* name, VicImage* image) {
    return stills::loadFile<stills::Gif>(name, image);
}

}  // namespace zor
