// The record, and the choice of the kind of output.
#include <algorithm>

#include "core/message.h"
#include "core/paths.h"
#include "core/text.h"
#include "ogfile/output.h"
#include "pixels/rows.h"
#include "zorutil/gfile.h"
#include "zorutil/status.h"

namespace zor::ogfile {
namespace {

enum class Depths { Both, EightOnly, Always24 };

// Formats are matched by extension. EightOnly refuses true-colour input and Always24 widens
// paletted input to 24 bits, while Both follows the input.
struct Format {
    const char* extension;
    OGFileKind kind;
    Depths depths;
    const Writer& writer;
};

constexpr Format Formats[] = {
    {".FLC", OGFileFlic, Depths::EightOnly, flicWriter}, {".AVI", OGFileAvi, Depths::Both, aviWriter},
    {".BMP", OGFileBmp, Depths::Both, stillWriter},      {".JPG", OGFileJpeg, Depths::Both, stillWriter},
    {".PNG", OGFilePng, Depths::Both, stillWriter},      {".TGA", OGFileTga, Depths::Always24, stillWriter},
    {".TIF", OGFileTiff, Depths::Both, stillWriter},     {".PCX", OGFilePcx, Depths::EightOnly, stillWriter},
    {".GIF", OGFileGif, Depths::EightOnly, stillWriter},
};

// The result points into name, at its terminator when no extension is found, so its distance from
// name is a valid stem length either way. Both "clip." and "my.dir/clip" count as having none.
const char* extensionOf(const char* name) {
    const char* dot = HasExtension(name);
    return dot && dot[1] != '\0' && !std::strchr(dot, '/') ? dot : name + std::strlen(name);
}

// A name without an extension is taken as a FLIC, so "clip" works for paletted input but gives
// null for true colour.
const Format* findFormat(const char* extension, bool trueColour) {
    for (const Format& format : Formats) {
        if (!extensionIs(*extension ? extension : ".FLC", format.extension)) continue;
        return trueColour && format.depths == Depths::EightOnly ? nullptr : &format;
    }
    return nullptr;
}

// True-colour input has four bytes per pixel although the output has three. The pitch counts
// pixels, so copyFrame needs this factor too.
u32 inputPixelBytes(const OGFile& og) {
    return og.trueColour ? 4 : 1;
}

// A FLIC reads its rows at their own width, so its pitch cannot make a frame too large.
bool sizesAndRateAreSound(const OGFile& og) {
    const u32 rowPixels = og.kind == OGFileFlic ? og.width : std::max(og.width, og.inputPitch);
    const CheckedSize frameBytes = CheckedSize(rowPixels) * inputPixelBytes(og) * og.height;
    // The FLIC and GIF writers divide by rateNum, so a zero must be stopped here.
    return og.width != 0 && og.height != 0 && frameBytes.valid() && og.rateNum != 0 && og.rateDen != 0;
}

bool create(Output& og, const Request& request) {
    const Format* format = findFormat(request.extension, og.trueColour);
    if (!format) {
        if (request.askFlags & OGFileAskInDialog) return false;
        report(og.callback, MessageError, "Unsupported output file type or color depth.");
        return false;
    }
    og.kind = format->kind;
    og.depth = og.trueColour || format->depths == Depths::Always24 ? 24 : 8;
    og.writer = &format->writer;

    // An unsound size or a failed copy of the name skips the writer, yet is still reported with
    // that writer's failureText.
    const bool possible = sizesAndRateAreSound(og) && copyText(og.name, request.name);
    const Creation creation = possible ? og.writer->create(og, request) : Creation::Failed;
    if (creation == Creation::Failed) report(og.callback, MessageError, "%s", og.writer->failureText);
    if (creation == Creation::Refused && og.callback) og.callback(nullptr, MessageRefused);
    return creation == Creation::Done;
}

}  // namespace

bool mayOverwrite(const char* name, const Request& request) {
    return request.askFlags & OGFileAskNothing || overwrite(name, request.askFlags & OGFileAskInDialog);
}

void copyFrame(const Output& og, const u8* pixels, u8* topRow, i32 rowStep) {
    for (u32 y = 0; y < og.height; y++) {
        const u8* const source = pixels + y * og.inputPitch * inputPixelBytes(og);
        // The cast keeps the product signed, as stills pass a negative rowStep. At y = 2 and
        // rowStep = -640 it gives -1280, where unsigned arithmetic would wrap to 4294966016.
        u8* const dest = topRow + i32(y) * rowStep;
        if (og.trueColour) {
            rows32To24(dest, source, og.width);
        } else if (og.depth == 24) {
            rows8To24(dest, source, og.width, og.palette);
        } else {
            std::memcpy(dest, source, og.width);
        }
    }
}

}  // namespace zor::ogfile

using namespace zor;
using ogfile::Output;

// Until release() hands the record to the host, Owned destroys it on failure, along with an image
// that the writer has allocated.
ZOR_API(OGFile*)
OGFileCreate(ZorWindow owner, const char* name, uint32_t frames, uint32_t rateNum, uint32_t rateDen,
             uint32_t width, uint32_t height, uint32_t inputPitch, MessageCallback callback,
             uint32_t askFlags, uint32_t depthFlags) {
    Owned<Output> og = allocateRecord<Output>("ogfile");
    if (!og) return nullptr;
    og->trueColour = (depthFlags & GFilePaletteModeMask) == 0;
    og->width = width;
    og->height = height;
    og->frames = frames;
    og->rateNum = rateNum;
    og->rateDen = rateDen;
    og->inputPitch = inputPitch;
    og->callback = callback;
    // This points into the record itself, so the record must stay where it was allocated.
    og->image = &og->imageDesc;
    return ogfile::create(*og, {owner, name, ogfile::extensionOf(name), askFlags}) ? og.release() : nullptr;
}

// A null palette keeps the one from an earlier frame, and true-colour output ignores palettes.
ZOR_API(void) OGFilePut(OGFile* og, const void* pixels, const RgbPalette* palette) {
    Output& output = *recordOf<Output>(og);
    if (palette && !og->trueColour) output.palette = *palette;
    output.writer->put(output, static_cast<const u8*>(pixels));
}

// Owned takes the record back and destroys it once the writer's close has produced the result, so
// og is invalid afterwards. A null record gives 0.
ZOR_API(uint64_t) OGFileClose(OGFile* og) {
    const Owned<Output> output(recordOf<Output>(og));
    return output ? output->writer->close(*output) : 0;
}
