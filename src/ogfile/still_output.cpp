// Numbered stills, and the animated GIF.
#include <algorithm>

#include "core/paths.h"
#include "core/text.h"
#include "ogfile/output.h"
#include "os/settings.h"
#include "pixels/palette.h"
#include "zorutil/zorfile.h"

namespace zor::ogfile {
namespace {

constexpr u16 GifLoopCount = 60000;

using Name = char[NameSize];

const char* numberField(const OGFile& og) {
    if (og.kind == OGFileGif || og.frames < 2) return "";
    if (og.frames < 10) return "?";
    if (og.frames < 100) return "??";
    if (og.frames < 1000) return "???";
    return og.frames < 10000 ? "????" : "?????";
}

// Only what follows the stem is a pattern: the host's own characters stand for themselves.
bool formatName(Name& name, const Output& og, u32 number) {
    std::memcpy(name, og.name, og.stemLength);
    return GFileFormatSequenceName(std::span(name).subspan(og.stemLength), og.name + og.stemLength, number);
}

bool makePattern(Output& og, const Request& request) {
    og.stemLength = u32(request.extension - request.name);
    og.name[og.stemLength] = '\0';
    if (!appendText(og.name, numberField(og)) || !appendText(og.name, request.extension)) return false;
    Trim(og.name + og.stemLength);
    return true;
}

// The image is allocated before the question and the deletion, so a lack of memory leaves an old
// file alone. Only the name for number 0 is put to mayOverwrite.
Creation create(Output& og, const Request& request) {
    Name firstFile;
    if (!makePattern(og, request) || !formatName(firstFile, og, 0)) return Creation::Failed;
    if (VicAllocImage(og.image, og.width, og.height, og.depth) != VicOk) return Creation::Failed;
    og.imageTopRow = rowOf(*og.image, 0);
    // The step is negative because the picture's next row down lies at a lower address.
    og.imageRowStep = -i32(og.image->rowBytes);
    if (og.kind == OGFileJpeg) og.jpegQuality = u32(os::profileNumber("Zor Reel Kit", "JPEGLevel", 100));

    if (!mayOverwrite(firstFile, request)) return Creation::Refused;
    // Frames are appended to whatever is there, so an old GIF that cannot be deleted spoils the output.
    if (og.kind == OGFileGif && ZorFileErase(firstFile) == ZorFileFailed && zorfilesize(firstFile) != 0)
        og.error = 1;
    return Creation::Done;
}

VicResult appendGif(const OGFile& og, const char* name) {
    // GIF delays count hundredths of a second, rounded down here: 30 frames per second give 3. The
    // product is taken in 64 bits, and very slow rates stop at 65535.
    const u64 delay = std::min<u64>(u64{og.rateDen} * 100 / og.rateNum, UINT16_MAX);
    return VicAppendGif({0, 0, u16(delay)}, {og.width, og.height, 0, GifLoopCount}, name, og.image);
}

VicResult save(const OGFile& og, const char* name) {
    ZorVICInit();
    switch (og.kind) {
    case OGFileBmp: return VicSaveBmp(og.image, name);
    case OGFileJpeg: return VicSaveJpeg(name, og.image, i32(og.jpegQuality));
    case OGFileTga: return VicSaveTga(og.image, name);
    case OGFileTiff: return VicSaveTiff(og.image, name);
    case OGFilePcx: return VicSavePcx(og.image, name);
    case OGFilePng: return VicSavePng(name, og.image);
    default: return appendGif(og, name);
    }
}

void describe(OGFile& og, Name& latest) {
    GetFilePieces(latest, 0, 0, 1, 1);
    if (og.firstName[0] == '\0') {
        copyText(og.firstName, latest);
        copyText(og.description, latest);
    } else {
        formatText(og.description, "%s to %s", og.firstName, latest);
    }
}

void put(Output& og, const u8* pixels) {
    copyFrame(og, pixels, og.imageTopRow, og.imageRowStep);
    if (og.depth == 8) writeColorTable(256, og.palette, og.image->colorTable);
    og.image->typeFlags = 0;

    Name name;
    // The number advances even when saving fails, so a lost frame leaves a gap and later frames
    // keep their numbers.
    if (!formatName(name, og, og.nextNumber++) || save(og, name) != VicOk) og.error = 1;
    // A GIF is one growing file, so its size replaces the total, while stills add up: files of
    // 1000 and 1200 bytes make 2200.
    og.bytesWritten = (og.kind == OGFileGif ? 0 : og.bytesWritten) + zorfilesize(name);
    describe(og, name);
}

u64 close(Output& og) {
    return og.bytesWritten;
}

}  // namespace

constinit const Writer stillWriter = {"Out of memory.", create, put, close};

}  // namespace zor::ogfile
