#include <algorithm>

#include "formats/stills/gif.h"
#include "formats/stills/writing.h"
#include "os/file.h"

namespace zor::stills {
namespace {

constexpr u32 IndexBits = 8;
constexpr u32 FullTable = gif::HasTable | gif::TableSize;
constexpr u32 EightBitColors = 0x70;  // in the screen's flags

// Packs codes, least significant bit first, into sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(ZorFile* file) : file_(file) {}

    void put(u32 code, u32 bits) {
        pending_ |= code << pendingBits_;
        for (pendingBits_ += bits; pendingBits_ >= 8; pendingBits_ -= 8) {
            block_[blockBytes_++] = u8(pending_);
            pending_ >>= 8;
            if (blockBytes_ == sizeof block_) putBlock();
        }
    }

    void finish() {
        put(0, 7);
        if (blockBytes_ != 0) putBlock();
        putBlock();  // an empty one ends the chain
    }

private:
    void putBlock() {
        put8(file_, {blockBytes_});
        ZorFilePut(file_, block_, std::exchange(blockBytes_, 0));
    }

    ZorFile* file_;
    u32 pending_ = 0;
    u32 pendingBits_ = 0;
    u32 blockBytes_ = 0;
    u8 block_[255] = {};
};

class LzwEncoder {
public:
    void encode(ZorFile* file, const VicImage& image) {
        CodeWriter out(file);
        restart(out);
        u32 string = rowOf(image, 0)[0];
        for (u32 y = 0; y < heightOf(image); y++) {
            for (const u8 index : ByteSpan(rowOf(image, y), widthOf(image)).subspan(y == 0 ? 1 : 0)) {
                string = extend(out, string, index);
            }
        }
        putString(out, string);
        out.put(EndCode, codeBits_);
        out.finish();
    }

private:
    static constexpr u32 ClearCode = 1 << IndexBits;
    static constexpr u32 EndCode = ClearCode + 1;
    static constexpr u32 SlotBits = 14;

    void restart(CodeWriter& out) {
        out.put(ClearCode, codeBits_);
        std::ranges::fill(slots_, 0);
        codeBits_ = IndexBits + 1;
        nextCode_ = EndCode + 1;
    }

    // The reader widens its codes once the next one to define does not fit.
    void putString(CodeWriter& out, u32 string) {
        out.put(string, codeBits_);
        if (nextCode_ == 1u << codeBits_ && codeBits_ < gif::LongestCodeBits) codeBits_++;
    }

    // The code of the string with index appended; when there is none yet, the string is written and the index
    // starts the next.
    u32 extend(CodeWriter& out, u32 string, u8 index) {
        const u32 key = string << IndexBits | index;
        u32 slot = key * 0x9E3779B1 >> (32 - SlotBits);
        for (; slots_[slot] != 0; slot = (slot + 1) % std::size(slots_)) {
            if (slots_[slot] / gif::CodeCount == key) return slots_[slot] % gif::CodeCount;
        }
        putString(out, string);
        if (nextCode_ == gif::CodeCount) {
            restart(out);
        } else {
            slots_[slot] = key * gif::CodeCount + nextCode_++;
        }
        return index;
    }

    u32 codeBits_ = IndexBits + 1;
    u32 nextCode_ = 0;
    u32 slots_[1 << SlotBits];  // a hash table of keys, each with its code; 0 is a free slot
};

void putTable(ZorFile* file, const VicImage& image) {
    const RgbPalette palette = paletteOf(image);
    ZorFilePut(file, &palette, sizeof palette);
}

void putScreen(ZorFile* file, const VicGifScreen& screen, const VicImage& image) {
    ZorFilePut(file, "GIF89a", 6);
    put16(file, {screen.width, screen.height});
    put8(file, {FullTable | EightBitColors, screen.backgroundIndex, 0});
    putTable(file, image);

    put8(file, {gif::Extension, gif::Application, 11});
    ZorFilePut(file, "NETSCAPE2.0", 11);
    put8(file, {3, 1});
    put16(file, {screen.loopCount});
    put8(file, {0});
}

// A frame without its first byte, gif::Extension, and the trailer behind it.
void putFrameBody(ZorFile* file, const VicGifFrame& frame, const VicImage& image, LzwEncoder& encoder) {
    put8(file, {gif::GraphicControl, 4, 0});
    put16(file, {frame.delay});
    put8(file, {0, 0, gif::Image});
    put16(file, {frame.left, frame.top, widthOf(image), heightOf(image)});
    put8(file, {FullTable});
    putTable(file, image);
    put8(file, {IndexBits});
    encoder.encode(file, image);
    put8(file, {gif::Trailer});
}

// After a failed write: the earlier frames and the trailer alone, since the next frame looks for the trailer
// at the end.
void restore(ZorFile* file, u64 size) {
    ZorFileSetPos(file, size - 1);
    put8(file, {gif::Trailer});
    ZorFileFlush(file, 0);
    os::truncateFile(file->handle, size);
}

// The old trailer gives way to the frame's first byte only once all the rest is written, so the file is a
// whole GIF at every moment.
VicResult append(const char* name, const VicGifFrame& frame, const VicImage& image, LzwEncoder& encoder) {
    const OwnedFile owner(ZorFileOpen(WriteBufferBytes, name, ZorFileReadWrite));
    ZorFile* const file = owner.get();
    if (!file) return VicCannotOpen;
    const u64 size = ZorFileSize(file);
    if (size == 0) return VicWrongFormat;
    ZorFileSetPos(file, size - 1);
    if (ZorFileGet8(file) != gif::Trailer) return VicWrongFormat;

    putFrameBody(file, frame, image, encoder);
    if (flushSucceeds(file)) {
        ZorFileSetPos(file, size - 1);
        put8(file, {gif::Extension});
        if (flushSucceeds(file)) return VicOk;
    }
    restore(file, size);
    return VicWriteFailed;
}

// Asked of the system directly: a ZorFile can also fail to open for want of memory.
bool exists(const char* name) {
    const os::FileHandle file = os::openFile(name, os::FileMode::Read);
    if (file == os::invalidFile()) return false;
    os::closeFile(file);
    return true;
}

}  // namespace
}  // namespace zor::stills

namespace zor {

VicResult VicAppendGif(const VicGifFrame& frame, const VicGifScreen& screen, const char* name,
                       const VicImage* image) {
    using namespace stills;
    if (depthOf(*image) != 8 || !fitsSixteenBits(*image)) return VicBadSize;
    const Owned<LzwEncoder> encoder = allocateRecord<LzwEncoder>("image");
    if (!encoder) return VicOutOfMemory;
    if (exists(name)) return append(name, frame, *image, *encoder);
    return saveFile(name, [&](ZorFile* file) {
        putScreen(file, screen, *image);
        put8(file, {gif::Extension});
        putFrameBody(file, frame, *image, *encoder);
        return VicOk;
    });
}

}  // namespace zor
