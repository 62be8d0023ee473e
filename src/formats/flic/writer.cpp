// ZorOFlic: the header and the frames of an FLC file. The chunks are made in encode.cpp.
#include <cstddef>

#include "core/file.h"
#include "core/paths.h"
#include "core/popmal.h"
#include "formats/flic/encode.h"
#include "zorutil/flic.h"

using namespace zor;
using namespace zor::flic;

namespace {

constexpr i32 FileBufferSize = 64000;
// The header counts frames in 16 bits.
constexpr u32 MostFrames = 0xFFFF;

struct Writer : ZorOFlic {
    ~Writer() { ZorFileClose(file); }
};

// fileSize, frames and frame2Offset stay 0 until ZorOFlicClose fills them in. A negative speed is
// in hundred-thousandths of a second: -3333 is stored as -33, with the full value in creator for
// periodOf to find.
FileHeader headerFor(u16 width, u16 height, i32 speed) {
    constexpr u16 FinishedWithRingFrame = 3;
    FileHeader header{};
    header.magic = FlcMagic;
    header.width = width;
    header.height = height;
    header.bitsPerPixel = 8;
    header.flags = FinishedWithRingFrame;
    header.speed = speed < 0 ? speed / 100 : speed;
    header.creator = speed < 0 ? speed : 0;
    header.aspectX = isFliSize(width, height) ? 6 : 1;
    header.aspectY = isFliSize(width, height) ? 5 : 1;
    header.frame1Offset = sizeof header;
    return header;
}

// Goes over the chunks twice because the frame header, with the total size and the count, comes
// first in the file. A chunk with 100 bytes of data adds 106; a frame without changes is a bare
// header of 16 bytes.
void writeFrame(ZorFile* file, std::initializer_list<Chunk> chunks) {
    FrameHeader frame{sizeof frame, FrameMagic, 0, {}};
    for (const Chunk& chunk : chunks) {
        if (chunk.data.empty()) continue;
        frame.size += u32(sizeof(ChunkHeader) + chunk.data.size());
        frame.chunks++;
    }
    ZorFilePut(file, &frame, sizeof frame);
    for (const Chunk& chunk : chunks) {
        if (chunk.data.empty()) continue;
        const ChunkHeader header{u32(sizeof header + chunk.data.size()), chunk.type};
        ZorFilePut(file, &header, sizeof header);
        ZorFilePut(file, chunk.data.data(), u32(chunk.data.size()));
    }
}

void appendFrame(ZorOFlic& flic, const u8* pixels, const RgbPalette* palette) {
    const bool first = flic.frames == 0;
    u8 paletteWork[LargestPaletteChunk];
    Chunk colors;
    // Without a palette the last one stays in force.
    if (palette && std::memcmp(palette, &flic.palette, sizeof *palette) != 0) {
        colors = encodePalette(*palette, first ? nullptr : &flic.palette, paletteWork);
        flic.palette = *palette;
    }
    const Frame frame{pixels, first ? nullptr : flic.previousFrame, flic.width, flic.height};
    writeFrame(flic.file, {colors, encodePicture(frame, flic.work)});

    // Has to wait until encodePicture has compared the new pixels with the old ones.
    std::memmove(flic.previousFrame, pixels, flic.width * flic.height);
    if (first) {
        std::memcpy(flic.firstFrame, flic.previousFrame, flic.width * flic.height);
        flic.firstPalette = flic.palette;
        // Where the next frame will start, be it the second or the ring frame.
        flic.frame2Offset = u32(ZorFileGetPos(flic.file));
    }
    flic.frames++;
}

// Whether the header can still describe the file after one more frame and the ring frame.
bool hasRoomForFrame(const ZorOFlic& flic) {
    // An upper bound, with both chunks present and the picture stored as plain pixels. The sides
    // are at most 8192, so their product is at most 67108864 and fits 32 bits.
    const u64 largestFrame =
        sizeof(FrameHeader) + 2 * sizeof(ChunkHeader) + LargestPaletteChunk + flic.width * flic.height;
    return flic.frames < MostFrames && ZorFileGetPos(flic.file) + 2 * largestFrame <= UINT32_MAX;
}

// Writes as many bytes as T has, so T must match the header field at position. The file position
// is left behind that field.
template <class T>
void putAt(ZorFile* file, u32 position, T value) {
    ZorFileSetPos(file, position);
    ZorFilePut(file, &value, sizeof value);
}

}  // namespace

ZOR_API(ZorOFlic*) ZorOFlicCreate(const char* name, uint16_t width, uint16_t height, int32_t speed) {
    if (width % 2 != 0 || width == 0 || height == 0 || width > LargestSide || height > LargestSide)
        return nullptr;
    char path[sizeof(ZorFile::name)];
    if (!name || !withDefaultExtension(path, name, ".flc")) return nullptr;

    u8* frames[3];
    PopmalPieces<3> pieces;
    for (u8*& frame : frames) popmalAdd(pieces, width * height, &frame);
    Owned<Writer> flic = popmalRecord<Writer>(pieces, "zoroflic");
    if (!flic) return nullptr;
    flic->width = width;
    flic->height = height;
    flic->previousFrame = frames[0];
    flic->firstFrame = frames[1];
    flic->work = frames[2];

    const FileHeader header = headerFor(width, height, speed);
    flic->file = ZorFileCreate(FileBufferSize, path);
    if (!flic->file || ZorFilePut(flic->file, &header, sizeof header) != sizeof header) return nullptr;
    return flic.release();
}

// Once error is set, this and all later calls return 0.
ZOR_API(uint8_t) ZorOFlicPutNext(ZorOFlic* flic, const void* pixels, const RgbPalette* palette) {
    if (!flic->file) return 0;
    const bool fits = hasRoomForFrame(*flic);
    if (fits) appendFrame(*flic, static_cast<const u8*>(pixels), palette);
    if (!fits || flic->file->writeError) flic->error = 1;
    return flic->error == 0;
}

ZOR_API(uint32_t) ZorOFlicClose(ZorOFlic* flic) {
    const Owned<Writer> closed(recordOf<Writer>(flic));
    if (!flic || !flic->file) return 0;
    // Taken before appendFrame counts the ring frame, which is not one of the animation's own.
    const u16 frames = u16(flic->frames);
    // The ring frame leads from the last picture back to the first, so a player can loop by going
    // on with the second frame.
    appendFrame(*flic, flic->firstFrame, &flic->firstPalette);

    // Must come before putAt moves the position away from the end.
    const u32 size = u32(ZorFileGetPos(flic->file));
    putAt(flic->file, offsetof(FileHeader, fileSize), size);
    putAt(flic->file, offsetof(FileHeader, frames), frames);
    putAt(flic->file, offsetof(FileHeader, frame2Offset), flic->frame2Offset);
    return flushSucceeds(flic->file) ? size : 0;
}
