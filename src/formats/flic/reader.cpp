// ZorFlic: opening an animation and stepping through its frames.
#include "formats/flic/reader.h"

#include <algorithm>

#include "core/file.h"
#include "core/paths.h"
#include "formats/flic/decode.h"
#include "formats/flic/format.h"

using namespace zor;
using namespace zor::flic;

namespace {

// The record behind the ZorFlic that ZorFlicOpen returns; recordOf leads from the public pointer
// back to it. The destructor closes the file, so a failed ZorFlicOpen has nothing to undo by hand.
struct Reader : ZorFlic {
    ~Reader() { ZorFileClose(file); }

    Owned<u8[]> frameData;  // grows to the largest frame met
    u32 frameCapacity;
    // Stays set over later frames until takeOutOfMemory reads and clears it.
    bool outOfMemory;
};

ZorFile* openWithExtension(const char* name, const char* extension) {
    char path[sizeof(ZorFile::name)];
    return withDefaultExtension(path, name, extension) ? ZorFileOpen(4096, path, ZorFileReadOnly) : nullptr;
}

bool isPlayable(const FileHeader& header) {
    const bool known = header.magic == FliMagic || (header.magic == FlcMagic && header.bitsPerPixel == 8);
    return known && header.width <= LargestSide && header.height <= LargestSide;
}

// Returns the time per frame in minus hundred-thousandths of a second. An FLI speed of 5
// seventieths gives -(50000 / 7) = -7142, an FLC speed of 33 milliseconds gives -3300.
i32 periodOf(const FileHeader& header) {
    constexpr i32 DefaultPeriod = -20000;
    constexpr i32 LongestMilliseconds = 30000;
    const bool fli = header.magic == FliMagic;
    const i32 speed = fli ? -(u16(header.speed) * 10000 / 7) : header.speed;
    // The finer value counts only if it agrees with the coarse one: headerFor stores -3333 as
    // speed -33 and creator -3333, and -3333 / 100 is -33 again.
    if (header.creator < 0 && header.creator / 100 == speed) return header.creator;
    if (fli) return speed != 0 ? speed : DefaultPeriod;
    return speed > 0 && speed <= LongestMilliseconds ? speed * -100 : DefaultPeriod;
}

// Frame number 0 also makes the next ZorFlicGetNext blank the picture.
void restart(ZorFlic& flic) {
    flic.frameNumber = 0;
    ZorFileSetPos(flic.file, flic.firstFrameOffset);
}

// Moves past the frame's data and returns what of it the file holds; empty when memory runs out.
ByteSpan readFrameData(Reader& reader) {
    const u64 start = ZorFileGetPos(reader.file);
    const u64 fileSize = ZorFileSize(reader.file);
    // The inner minimum keeps the subtraction from wrapping when start lies past the end of the
    // file.
    const u32 held = u32(std::min<u64>(reader.frameBytes, fileSize - std::min(start, fileSize)));
    if (held > reader.frameCapacity) {
        reader.frameData.reset();
        reader.frameData = allocateArray<u8>(held, "zorflic");
        reader.frameCapacity = reader.frameData ? held : 0;
        reader.outOfMemory |= !reader.frameData;
    }
    // After a failed allocation the capacity is 0, so nothing is read into the null buffer.
    const u32 got =
        held != 0 && held <= reader.frameCapacity ? ZorFileGet(reader.file, reader.frameData.get(), held) : 0;
    // Goes by the frame's stated size, not by the bytes read, so that the next frame is found even
    // if this one could not be loaded.
    ZorFileSetPos(reader.file, start + reader.frameBytes);
    return {reader.frameData.get(), got};
}

}  // namespace

bool zor::flic::takeOutOfMemory(ZorFlic* flic) {
    return std::exchange(recordOf<Reader>(flic)->outOfMemory, false);
}

ZOR_API(ZorFlic*) ZorFlicOpen(const char* name) {
    Owned<Reader> flic = allocateRecord<Reader>("zorflic");
    if (!flic || !name) return nullptr;
    flic->file = openWithExtension(name, ".flc");
    if (!flic->file) flic->file = openWithExtension(name, ".fli");

    FileHeader header;
    if (!flic->file || !readExactly(flic->file, &header, sizeof header) || !isPlayable(header))
        return nullptr;
    flic->fileSize = header.fileSize;
    flic->width = header.width;
    flic->height = header.height;
    flic->pitch = alignUp(header.width, 4);
    flic->rows = alignUp(header.height, 4);
    flic->frames = header.frames;
    flic->period = periodOf(header);
    flic->firstFrameOffset = header.magic == FliMagic ? sizeof header : header.frame1Offset;
    restart(*flic);
    return flic.release();
}

ZOR_API(void) ZorFlicClose(ZorFlic* flic) {
    const Owned<Reader> closed(recordOf<Reader>(flic));
}

// dest needs pitch * rows bytes, both rounded up to multiples of 4: 318 by 198 takes 320 * 200. It
// must keep the last picture between calls, as delta chunks change only parts of it.
ZOR_API(uint8_t) ZorFlicGetNext(ZorFlic* flic, void* dest) {
    if (!flic->file) return ZorFlicFailed;
    const Picture picture{static_cast<u8*>(dest), flic->pitch, flic->width, flic->height};
    if (flic->frameNumber >= flic->frames) restart(*flic);
    if (flic->frameNumber == 0) std::fill_n(picture.pixels, flic->pitch * flic->rows, 0);

    FrameHeader header;
    // frameNumber stays as it was here, which is how ZorFlicGoto notices the failure.
    if (!readExactly(flic->file, &header, sizeof header)) return ZorFlicSamePalette;
    flic->frameBytes = header.size > sizeof header ? header.size - sizeof header : 0;
    flic->frameNumber++;
    const ByteSpan data = readFrameData(*recordOf<Reader>(flic));
    return decodeChunks(data, flic->frameBytes, header.chunks, picture, flic->palette) ? ZorFlicNewPalette
                                                                                       : ZorFlicSamePalette;
}

// Frames count from 1. From frame 7, going to 9 decodes 8 and 9, while going to 5 or 7 starts over
// from frame 1, since deltas only lead forward.
ZOR_API(uint8_t) ZorFlicGoto(ZorFlic* flic, uint32_t frame, void* dest) {
    if (!flic->file) return ZorFlicFailed;
    const u32 target = std::min(frame, flic->frames);
    if (target <= flic->frameNumber) restart(*flic);
    u8 result = ZorFlicSamePalette;
    for (u32 next = flic->frameNumber + 1; next <= target; next++) {
        if (ZorFlicGetNext(flic, dest) == ZorFlicNewPalette) result = ZorFlicNewPalette;
        if (flic->frameNumber != next) return ZorFlicFailed;
    }
    return result;
}

ZOR_API(RgbPalette*) ZorFlicGetPalette(ZorFlic* flic) {
    return &flic->palette;
}

ZOR_API(char*) ZorFlicGetName(ZorFlic* flic, char* buffer) {
    return flic->file ? ZorFileGetName(flic->file, buffer) : nullptr;
}
