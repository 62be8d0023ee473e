// An AVI's creation, frames and close. Its sound is in avi_sound.cpp.
#include "ogfile/avi_output.h"

#include <algorithm>

#include "core/message.h"
#include "core/text.h"
#include "formats/avi/mend.h"
#include "os/guard.h"
#include "pixels/palette.h"
#include "zorutil/zorfile.h"

namespace zor::ogfile {
namespace {

constexpr char SystemCrashText[] =
    "Windows crashed while creating the output AVI file.\n\n"
    "This means the Windows multimedia subsystem is broken somehow.\n\n"
    "There isn't anything Vesk can do to work around this problem.";

constexpr char CodecCrashText[] =
    "Windows crashed while creating the output AVI file.\n\n"
    "This usually means that the codec you chose is broken somehow.\n\n"
    "There isn't anything Vesk can do to work around this problem.";

constinit CrashNote frameCrashNote = {
    "Windows crashed while compressing this frame of the AVI file.\n\n"
    "This usually means that the codec you chose is broken somehow.\n\n"
    "Vesk will skip this compressing this frame, but you might get a corrupted AVI file as a result."};

u32 formatBytes(const OGFile& og) {
    return sizeof(avi::BitmapHeader) + (og.depth == 8 ? 256 * 4 : 0);
}

u32 imageBytes(const OGFile& og) {
    return static_cast<const avi::BitmapHeader*>(og.dib)->imageSize;
}

// Never lies before the end of what is written, nor before the count: with 10 frames counted and 8
// in the stream it is 10. When compressing, the length is taken from the plain stream beneath.
u32 nextFramePosition(const OGFile& og) {
    return std::max(og.nextNumber,
                    avi::writtenLength(asStream(og.plainVideoStream ? og.plainVideoStream : og.videoStream)));
}

bool allocateBitmap(Output& og) {
    // Rows of a bitmap are padded to four bytes, so 35 pixels of 24 bits take 108 bytes instead of
    // 105.
    const CheckedSize rowBytes = (CheckedSize(og.width) * (og.depth / 8)).alignedUp(4);
    const CheckedSize bytes = rowBytes * og.height;
    // One block holds the header, the colour table if there is one, and the pixels. The dib
    // pointers set below point into it and live as long as it does.
    og.frameBlock = allocateArray<u8>(bytes + formatBytes(og), "ogfile");
    u8* const block = og.frameBlock.get();
    if (!block) return false;

    const u32 colors = og.depth == 8 ? 256 : 0;
    og.dib = new (block) avi::BitmapHeader{sizeof(avi::BitmapHeader),
                                           i32(og.width),
                                           i32(og.height),
                                           1,
                                           u16(og.depth),
                                           0,
                                           bytes.value(),
                                           0,
                                           0,
                                           colors,
                                           0};
    og.dibColorTable = block + sizeof(avi::BitmapHeader);
    // A positive height means that the bottom row is stored first, so the top row is the last one
    // and the step to the next is negative. With ten rows of 108 bytes, the top row starts 972
    // bytes into the pixels.
    og.dibTopRow = block + formatBytes(og) + bytes.value() - rowBytes.value();
    og.dibRowStep = -i32(rowBytes.value());
    return true;
}

// Needs the bitmap, from which imageBytes() reads the size. On failure it may leave the file open,
// so create() then releases everything.
bool createVideoStream(OGFile& og) {
    ZorAVIInit();
    ZorFileErase(og.name);
    og.aviFile = avi::createFile(og.name);
    if (!og.aviFile) return false;
    og.videoStream =
        avi::createVideoStream(aviFileOf(og), {og.width, og.height, og.rateNum, og.rateDen, imageBytes(og)});
    return og.videoStream != nullptr;
}

void addCompression(Output& og) {
    avi::Stream* const compressing = avi::createCompressingStream(asStream(og.videoStream), og.compression);
    // The plain stream is kept beside the compressing one, for its length and its release. If no
    // compressing stream can be made, videoStream stays the plain one and the frames go out
    // uncompressed.
    if (compressing) og.plainVideoStream = std::exchange(og.videoStream, compressing);
}

bool chooseCompression(Output& og, ZorWindow owner) {
    if (!avi::chooseCompression(owner, asStream(og.videoStream), og.compression)) return false;
    addCompression(og);
    return true;
}

// Each under a guard of its own: the file is completed by its release, even if a codec crashes in its own.
void releaseFile(OGFile& og) {
    // The compressing stream goes before the plain one it was made from, and the file goes last.
    // Each field is cleared before its release, so a crash inside cannot lead to a second release
    // of the same pointer.
    for (void** stream : {&og.videoStream, &og.plainVideoStream, &og.audioStream}) {
        (void)os::guarded([=] { avi::release(asStream(std::exchange(*stream, nullptr))); });
    }
    (void)os::guarded([&] { avi::release(aviFileOf(og)); });
    og.aviFile = nullptr;
}

// Unlike releaseFile(), this gives up the chosen compression too, which startOver() still needs.
void releaseAll(Output& og) {
    releaseFile(og);
    (void)os::guarded([&] { avi::release(og.compression); });
}

template <class Step>
bool succeeds(const OGFile& og, const char* crashText, Step step) {
    // Stays false when the step crashes. A step that fails without a crash is not reported here.
    bool done = false;
    if (!os::guarded([&] { done = step(); })) report(og.callback, MessageError, "%s", crashText);
    return done;
}

Creation create(Output& og, const Request& request) {
    if (!allocateBitmap(og)) return Creation::Failed;
    // This has to come before createVideoStream(), which erases whatever file has the name.
    if (!mayOverwrite(og.name, request)) return Creation::Refused;
    // The codec is chosen only once the video stream exists. The two steps are apart so that a
    // crash names the likelier culprit.
    if (!succeeds(og, SystemCrashText, [&] { return createVideoStream(og); }) ||
        !succeeds(og, CodecCrashText, [&] { return chooseCompression(og, request.owner); })) {
        releaseAll(og);
        return Creation::Failed;
    }
    og.aviCreated = 1;
    copyText(og.description, og.name);
    return Creation::Done;
}

void put(Output& og, const u8* pixels) {
    copyFrame(og, pixels, og.dibTopRow, og.dibRowStep);
    // The table is filled anew for each frame, and writeFrame() then sets the format again, so a
    // changed palette reaches the file.
    if (og.depth == 8) writeColorTable(256, og.palette, og.dibColorTable);
    if (!os::guarded([&] { writeFrame(og); })) reportWriteCrash(og, frameCrashNote);
}

u64 close(Output& og) {
    // The release completes the file, so it must precede the mending and the measuring of its
    // size.
    releaseAll(og);
    // The frame time in microseconds: 30 frames a second give 33333. The product is formed in 64
    // bits and the result capped, as it may exceed 32.
    const u32 frameTime = u32(std::min<u64>(u64{og.rateDen} * 1000000 / og.rateNum, UINT32_MAX));
    return avi::mendFile(og.name, {og.nextNumber, frameTime, og.audioPosition}) ? zorfilesize(og.name) : 0;
}

}  // namespace

void reportWriteCrash(OGFile& og, CrashNote& note) {
    og.error = 1;
    // The callback is tested first, so that the single warning is not used up when nobody would
    // receive it.
    if (og.callback && !note.given.exchange(true)) report(og.callback, MessageWarning, "%s", note.text);
    report(og.callback, MessageProgress, "Error writing frame...");
}

void account(OGFile& og, avi::Written written) {
    if (!written.succeeded) og.error = 1;
    og.bytesWritten += written.bytes;
}

bool setVideoFormat(const OGFile& og) {
    return og.videoStream &&
           avi::setFormat(asStream(og.videoStream), nextFramePosition(og), og.dib, formatBytes(og));
}

void writeFrame(Output& og) {
    // The format is set at the position of the coming frame. When that fails, the frame is not
    // counted; a failed write below sets the error but still counts.
    if (!setVideoFormat(og)) {
        og.error = 1;
        return;
    }
    const u8* const bits = &og.frameBlock[formatBytes(og)];
    account(og, avi::writeFrame(asStream(og.videoStream), nextFramePosition(og), bits, imageBytes(og)));
    og.nextNumber++;
}

bool startOver(Output& og) {
    releaseFile(og);
    // nextFramePosition() takes the larger of count and length, so an old count would leave a gap
    // at the start of the new file. The bitmap is untouched, and the caller can write its frame
    // again.
    og.nextNumber = 0;
    og.bytesWritten = 0;
    if (!createVideoStream(og)) return false;
    addCompression(og);
    return true;
}

constinit const Writer aviWriter = {"Error creating the output AVI file.", create, put, close};

}  // namespace zor::ogfile
