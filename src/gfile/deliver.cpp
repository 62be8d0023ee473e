// GFileGet: the palette for the frame that is due, and its conversion into the output.
#include "core/message.h"
#include "gfile/best_palette.h"
#include "gfile/messages.h"
#include "gfile/open.h"
#include "gfile/read.h"
#include "pixels/palette.h"
#include "pixels/rows.h"

namespace zor::gfile {
namespace {

// The two failures are kept apart because GFileGet reports a different message for each.
enum class Outcome { Done, NoPaletteSource, OutOfMemory };

// Opens a second record that runs ahead to collect colours while gf keeps its own place. It reads
// the palette file if one is named, else the same source. paletteFromFile must be set before the
// call. The caller owns the result, which is null when opening fails.
Owned<Record> openAnalysis(const Record& gf) {
    const bool fromFile = gf.paletteFile[0] != '\0';
    OpenSettings settings = inheritedSettings(gf);
    settings.title = "Analyzing colors in";
    if (fromFile) {
        settings.flags = 1;  // 8 bits, palette mode 0
        settings.widthSpec = settings.heightSpec = 0;
    } else {
        // The same window as the output, so that colours cropped away do not take up palette
        // entries.
        settings.x = i32(gf.visX);
        settings.y = i32(gf.visY);
        settings.crop = {gf.outWidth, gf.outHeight};
        // The settings count frames from 1 and include the last: firstFrame 9 and frameCount 20
        // give 10 to 29.
        settings.startFrame = i32(gf.firstFrame + 1);
        settings.endFrame = i32(gf.firstFrame + gf.frameCount);
        settings.ditherMode = gf.ditherMode;
    }
    if (gf.paletteFromFile) {
        settings.playRate = settings.outRate = {};
        settings.staticColors = GFileStaticNever;
    } else {
        settings.framesPerPalette = gf.framesPerPalette;
        settings.firstColor = gf.firstColor;
        settings.colorCount = gf.colorCount;
        settings.staticColors = gf.staticColors;
    }
    return openRecord(fromFile ? gf.paletteFile : gf.name, settings);
}

// The entries that are not the quantiser's to fill.
void takeFixedColors(Record& gf) {
    for (u32 i = 0; i < 256; i++) {
        // With firstColor 10 and colorCount 236, entries 0 to 9 and 246 to 255 follow the source
        // at each new palette. The range itself is copied just once, at the first frame, as a
        // starting point.
        const bool inRange = i >= gf.firstColor && i < gf.firstColor + gf.colorCount;
        if (!inRange || gf.framesRead == 1) gf.palette.colors[i] = gf.srcPalette.colors[i];
    }
    if (gf.staticColors == GFileStaticAlways) writeStaticColors(gf.palette);
}

// Palettes fill the lower and the upper part of the range in turn.
void alternateRange(Record& gf) {
    // With firstColor 10 and alternateColors 100 the range starts at 10, then 110, then 10 again.
    const u32 shift = gf.alternateHalf ? gf.alternateColors : 0;
    // Both records need the same range: the analysis fills it, and gf's conversion tables are
    // built for it.
    gf.quantFirst = gf.analysis->quantFirst = gf.firstColor + shift;
    gf.analysis->quantCount = gf.quantCount;
    gf.alternateHalf ^= 1;
}

Outcome computePalette(Record& gf, const Filters& filters) {
    takeFixedColors(gf);
    gf.paletteChanged = 1;
    // The analysis stays open between palettes and goes on where the last stretch ended.
    if (!gf.analysis) {
        gf.paletteFromFile = gf.paletteFile[0] != '\0' && gf.paletteWhole;
        if (!hold(gf.analysis, gf.paletteSource, openAnalysis(gf))) return Outcome::NoPaletteSource;
    }
    if (gf.alternateColors != 0 && !gf.paletteWhole) alternateRange(gf);

    // The last picture delivered, with no rows before there is an output.
    const FrameView previous{gf.outBuffer, i32(gf.outPitch), gf.outWidth, gf.output ? gf.outHeight : 0, 8};
    // The filters are meant for the source's picture, so a palette taken from a file is computed
    // without them.
    const std::optional<u32> frames =
        choosePalette(*gf.analysis, gf.palette, previous, gf.paletteFromFile ? Filters{} : filters);
    if (!frames) return Outcome::OutOfMemory;
    // The frame now due is one of the stretch: 30 frames leave 29 more before the next palette.
    // After a cancel 0 - 1 wraps to the largest count.
    gf.framesToNextPalette = *frames - 1;  // after a cancel, never
    // At the end a pending frame still has to be counted for the next palette, so the record must
    // stay open for it.
    const bool usedUp = gf.analysis->endReached && !gf.analysis->histPending;
    if (usedUp || *frames == AnalysisCancelled) hold(gf.analysis, gf.paletteSource, nullptr);
    return Outcome::Done;
}

// Makes sure of the table from the frame's pixels to the palette, and gives up the other kind.
bool provideTable(Record& gf, bool changed) {
    // Deeper frames look up colours through a cache that fills as it goes; frames of up to 8 bits
    // use a table of 256 indices built in advance.
    if (gf.frameDepth > 8) {
        hold(gf.remap, gf.remapTable, nullptr);
        if (!gf.cache) return hold(gf.cache, gf.colorCache, allocateArray<u16>(ColorKeyCount, "gfile"));
        // The matches remembered so far point into the old palette.
        if (changed) std::fill_n(gf.cache.get(), ColorKeyCount, u16{0});
        return true;
    }
    hold(gf.cache, gf.colorCache, nullptr);
    if (gf.remap && !changed) return true;
    if (!gf.remap && !hold(gf.remap, gf.remapTable, allocateArray<u8>(256, "gfile"))) return false;
    // The static colours must be in place before the table is built against the palette.
    if (gf.staticColors == GFileStaticAlways) writeStaticColors(gf.palette);
    GFileBuildRemap(gf.remapTable, gf.palette, gf.srcPalette, gf.quantFirst, gf.quantCount);
    return true;
}

// changed: the source's palette has.
Outcome preparePalette(Record& gf, const Filters& filters, bool changed) {
    // Three ways to a palette: the source's own, the current one while its stretch lasts, or a new
    // one. After each, the table has to fit both the frame's colours and the palette.
    if (gf.paletteFile[0] == '\0' && takesPaletteOver(gf)) {
        gf.palette = gf.srcPalette;
        if (gf.staticColors == GFileStaticAlways) {
            writeStaticColors(gf.palette);
        } else if (gf.quantCount == 256) {
            // Source and output now share one palette, so the indices need no translation.
            dropTables(gf);
            return Outcome::Done;
        }
    } else if (gf.framesToNextPalette != 0) {
        gf.framesToNextPalette--;
    } else {
        // computePalette overwrites the palette, and the copy shows whether the range really
        // changed. If neither it nor the source's palette did, the existing table is kept.
        const RgbPalette before = gf.palette;
        if (const Outcome outcome = computePalette(gf, filters); outcome != Outcome::Done) return outcome;
        changed |= std::memcmp(before.colors + gf.quantFirst, gf.palette.colors + gf.quantFirst,
                               gf.quantCount * sizeof(RgbColor)) != 0;
    }
    return provideTable(gf, changed) ? Outcome::Done : Outcome::OutOfMemory;
}

void writeOutput(const Record& gf) {
    // A source may have decoded straight into the output.
    if (gf.visible.width == 0 || gf.visible.height == 0 || gf.visible.top == gf.outBuffer) return;
    // Skips the blank border, whose top and left widths are stored as negatives: padTop -2 and
    // padLeft -3 with a pitch of 320 and one byte per pixel start at 2 * 320 + 3 = 643.
    u8* dest = gf.outBuffer + u32(-gf.padTop) * gf.outPitch + u32(-gf.padLeft) * bytesPerPixel(gf);
    const i32 pitch = i32(gf.outPitch);
    if (gf.trueColour) {
        convertTo32(dest, pitch, gf.visible, gf.keepAlpha);
    } else if (gf.frameDepth <= 8) {
        convertIndices(dest, pitch, gf.visible, gf.remapTable);
    } else {
        convertToIndices(dest, pitch, gf.visible, gf.cache.get(), gf.palette, gf.quantFirst, gf.quantCount);
    }
}

Outcome deliver(Record& gf, const Filters& filters) {
    // Reading comes first, since it settles whether there is a frame and which depth and palette
    // it has.
    const ReadResult read = GFileReadRateConverted(gf, filters);
    if (read == ReadResult::OutOfMemory) return Outcome::OutOfMemory;
    // The analysis counts missing frames as part of a stretch too, so the countdown must go on
    // here or the next palette would come late.
    if (gf.frameMissing) {
        // The picture stays, and so its palette must.
        if (gf.framesToNextPalette != 0) gf.framesToNextPalette--;
    } else if (!gf.trueColour) {
        const Outcome outcome = preparePalette(gf, filters, read == ReadResult::NewPalette);
        if (outcome != Outcome::Done) return outcome;
    }
    if (!GFileAllocOutput(gf)) return Outcome::OutOfMemory;
    writeOutput(gf);
    return Outcome::Done;
}

}  // namespace
}  // namespace zor::gfile

using namespace zor;
using namespace zor::gfile;

ZOR_API(uint32_t)
GFileGet(GFile* record, uint32_t median, uint32_t smooth, uint32_t levels, uint32_t brightness, float gamma,
         uint32_t black) {
    Record& gf = *recordOf<Record>(record);
    // A cancel here returns before anything is read, so the frame remains due.
    if (reportFrame(gf, MessageProgress, gf.framesRead)) return 0;
    const Outcome outcome = deliver(gf, Filters::of(median, smooth, levels, brightness, gamma, black));
    // A change of palette that went unconverted is not told again.
    if (outcome != Outcome::Done || gf.frameMissing) dropTables(gf);
    if (outcome == Outcome::OutOfMemory) reportOutOfMemory(gf.callback);
    if (outcome == Outcome::NoPaletteSource) {
        report(gf.callback, MessageError, "Error opening palette graphics file.");
    }
    // A failure and a cancel both return 0; a failure has also sent a message.
    return outcome == Outcome::Done;
}
