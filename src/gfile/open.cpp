/*
 * Builds a record from the arguments of an open. openRecord copies the settings into it, then
 * either has openList go through the entries or lets detectSource find a reader, and finally has
 * setUpGeometry work out range, size and rates from what the source reported. The settings as
 * asked for stay in the record beside the settled ones, so that inheritedSettings can hand them to
 * sub-records. A failure on the way returns null, and the owner releases the half-built record.
 */
#include "gfile/open.h"

#include "core/message.h"
#include "core/text.h"
#include "gfile/geometry.h"
#include "gfile/list.h"
#include "gfile/messages.h"

namespace zor::gfile {
namespace {

// Bounds the recursion of lists within lists, which a list that names itself would otherwise keep
// up without end.
constexpr u32 NestingLimit = 16;

constexpr char LargeAviWarning[] =
    "This AVI file is larger than 2 GB.\n\n"
    "You need to install DirectShow to read these files.\n"
    "Otherwise, Windows will crash when the\n"
    "Zor Reel Kit asks it to decompress the first frame past the 2 GB limit.\n\n"
    "You should re-create this file in a format that supports greater than 2 GB files\n"
    "(like QuickTime) or use a series of still images.\n\n"
    "The Zor Reel Kit will try to use the file anyway unless you cancel the operation...";

void takeFlags(Record& gf, u32 flags) {
    const auto has = [flags](u32 flag) { return (flags & flag) != 0; };
    gf.flags = flags;
    gf.trueColour = !has(GFilePaletteModeMask);
    // The mode is stored one lower than in the flags, where 0 stands for true colour.
    gf.paletteMode = gf.trueColour ? 0 : (flags & GFilePaletteModeMask) - 1;
    gf.keepAlpha = has(GFileKeepAlpha);
    gf.premultiply = has(GFilePremultiply);
    gf.fillAlpha = has(GFileFillTransparent);

    // What the entries of a list are opened with. Halving, premultiplying, filling and rounding to
    // 32 are left out, because they are applied to the list's own record and would otherwise
    // happen twice.
    gf.subFlags = flags & (GFilePaletteModeMask | GFileKeepAlpha | GFileKeepField1 | GFileKeepField2 |
                           GFileBlendFields);
    // The triangle filter wins when both are asked for, and only the winner is passed on to the
    // entries.
    if (has(GFileTriangleFilter)) {
        gf.filterMode = u32(ScaleFilter::Triangle);
        gf.subFlags |= GFileTriangleFilter;
    } else if (has(GFileBoxFilter)) {
        gf.filterMode = u32(ScaleFilter::Box);
        gf.subFlags |= GFileBoxFilter;
    }

    // With both fields asked for, the second assignment wins. Blending is added to the choice of
    // field instead of replacing it.
    if (has(GFileKeepField1)) gf.deinterlace = DeinterlaceKeepField1;
    if (has(GFileKeepField2)) gf.deinterlace = DeinterlaceKeepField2;
    if (has(GFileBlendFields)) gf.deinterlace |= DeinterlaceBlend;
}

void takePaletteSettings(Record& gf, const OpenSettings& settings) {
    gf.ditherMode = settings.ditherMode;
    gf.staticColors = settings.staticColors;
    gf.framesPerPalette = settings.framesPerPalette ? settings.framesPerPalette : u32{GFileAllFrames};
    // The caps are applied in this order because each rests on the one before, and they keep the
    // range within 256 colours. A firstColor of 10 with 256 colours leaves colorCount 246; 200
    // alternate colours are then cut to (246 + 1) / 2 = 123, and quantCount is the remaining 123.
    gf.firstColor = gf.quantFirst = std::min(settings.firstColor, 256u);
    gf.colorCount = std::min(settings.colorCount, 256 - gf.firstColor);
    gf.alternateColors = std::min((gf.colorCount + 1) / 2, settings.alternateColors);
    gf.quantCount = gf.colorCount - gf.alternateColors;
}

// False when a name is too long for the record.
bool takeSettings(Record& gf, const char* name, const OpenSettings& settings) {
    // These point into the record itself, so it must stay where it was allocated.
    gf.image = &gf.imageDesc;
    gf.alphaImage = &gf.alphaDesc;
    gf.callback = settings.callback;
    gf.nesting = settings.nesting;
    takeFlags(gf, settings.flags);
    takePaletteSettings(gf, settings);
    // Kept as requested, apart from the rates and sizes that setUpGeometry settles on, for
    // inheritedSettings to pass on.
    gf.argPlayRateNum = settings.playRate.numerator;
    gf.argPlayRateDen = settings.playRate.denominator;
    gf.argOutRateNum = settings.outRate.numerator;
    gf.argOutRateDen = settings.outRate.denominator;
    gf.widthSpec = settings.widthSpec;
    gf.heightSpec = settings.heightSpec;
    // A title that is too long does not fail the open, unlike the two names below.
    copyText(gf.title, settings.title ? settings.title : "Processing");
    return copyText(gf.name, name) &&
           (!settings.paletteFile || copyText(gf.paletteFile, settings.paletteFile));
}

void takeFileSize(Record& gf) {
    gf.fileSize = zorfilesize(gf.name);
    // Needs gf.kind, so detectSource must have run. The limit is 2 GB, 1u << 31 bytes.
    if (gf.kind == GFileAvi && gf.fileSize >= 1u << 31) report(gf.callback, MessageWarning, LargeAviWarning);
}

}  // namespace

Owned<Record> openRecord(const char* name, const OpenSettings& settings) {
    Owned<Record> record = allocateRecord<Record>("gfile");
    if (!record) {
        if (!settings.byHost) reportOutOfMemory(settings.callback);
        return nullptr;
    }
    Record& gf = *record;
    // For failures that have not been reported as a failed open yet.
    const auto refuse = [&] {
        reportNotOpened(settings.callback, name);
        return nullptr;
    };
    if (!takeSettings(gf, name, settings)) return refuse();

    // A copy, because a list must not apply the rates and sizes a second time.
    OpenSettings own = settings;
    if (namesList(name)) {
        if (gf.nesting >= NestingLimit) return refuse();
        // No refuse() here: openList has already told the callback why.
        if (!openList(gf)) return nullptr;
        // The entries have seen to these.
        own.playRate = own.outRate = {};
        // A 0 keeps the size that the entries arrived at, just as the empty rates make setRates
        // fall back to the source rate.
        own.widthSpec = own.heightSpec = 0;
        gf.deinterlace = 0;
    } else {
        if (!detectSource(gf, name)) return refuse();
        takeFileSize(gf);
    }
    // Can be decided only now that the source has told whether it has alpha. Without it there is
    // nothing to multiply by or fill.
    if (!gf.hasAlpha) gf.premultiply = gf.fillAlpha = 0;
    if (!setUpGeometry(gf, own)) return refuse();
    return record;
}

// Range, position, crop and palette settings stay at their defaults, since the list's own record
// applies them to the frames that its entries deliver. The nesting is copied unchanged, so it is
// not yet one level deeper.
OpenSettings inheritedSettings(const Record& gf) {
    return {.flags = gf.subFlags,
            .playRate = {gf.argPlayRateNum, gf.argPlayRateDen},
            .outRate = {gf.argOutRateNum, gf.argOutRateDen},
            .widthSpec = gf.widthSpec,
            .heightSpec = gf.heightSpec,
            .callback = gf.callback,
            .nesting = gf.nesting};
}

}  // namespace zor::gfile

ZOR_API(GFile*)
GFileOpen(const char* name, uint32_t flags, uint32_t playRateNum, uint32_t playRateDen, uint32_t outRateNum,
          uint32_t outRateDen, int32_t widthSpec, int32_t heightSpec, int32_t x, int32_t y,
          uint32_t cropWidth, uint32_t cropHeight, int32_t startFrame, int32_t endFrame,
          uint32_t framesPerPalette, uint32_t firstColor, uint32_t colorCount, uint32_t alternateColors,
          uint32_t staticColors, uint32_t ditherMode, const char* paletteFile, const char* title,
          MessageCallback callback) {
    // byHost keeps openRecord silent when the record itself cannot be allocated; the null result
    // tells the host.
    const zor::gfile::OpenSettings settings{.flags = flags,
                                            .playRate = {playRateNum, playRateDen},
                                            .outRate = {outRateNum, outRateDen},
                                            .widthSpec = widthSpec,
                                            .heightSpec = heightSpec,
                                            .x = x,
                                            .y = y,
                                            .crop = {cropWidth, cropHeight},
                                            .startFrame = startFrame,
                                            .endFrame = endFrame,
                                            .framesPerPalette = framesPerPalette,
                                            .firstColor = firstColor,
                                            .colorCount = colorCount,
                                            .alternateColors = alternateColors,
                                            .staticColors = staticColors,
                                            .ditherMode = ditherMode,
                                            .paletteFile = paletteFile,
                                            .title = title,
                                            .callback = callback,
                                            .byHost = true};
    // Ownership passes to the host, which gives the record back through GFileClose. A null name is
    // treated as an empty one.
    return zor::gfile::openRecord(name ? name : "", settings).release();
}
