/*
 * Reads QuickTime video through a QTFile, which decodes into a frame of its own. The open passes
 * on the play rate from the settings and describes the file to accept(). The first read goes to
 * firstFrame and later ones carry on from there, all under a guard.
 */
#include "formats/quicktime/readers.h"
#include "gfile/source.h"

namespace zor::gfile {
namespace {

OpenResult openQuickTime(Record& gf, const char* name) {
    gf.qtFile = QTFileOpen(name, gf.argPlayRateNum, gf.argPlayRateDen, gf.callback);
    if (!gf.qtFile) return OpenResult::Refused;
    const QTFile& qt = *gf.qtFile;
    return accept(gf, {.kind = GFileQuickTime,
                       .typeText = "QuickTime",
                       .width = qt.width,
                       .height = qt.height,
                       .depth = qt.bits,
                       .frames = qt.frameCount,
                       .rate = {qt.rateNum, qt.rateDen},
                       .hasSound = qt.hasSound != 0,
                       .hasAlpha = qt.hasAlpha != 0});
}

ReadResult readQuickTime(Record& gf) {
    return guardedRead(gf, CrashSite::QuickTime, [&] {
        QTFile* const qt = gf.qtFile;
        // This also runs after a reset, when started is 0 again, so the source has no reset
        // function.
        if (!gf.started) QTFileGoto(qt, gf.firstFrame);
        QTFileGet(qt);
        // Asked of the file after the fetch, before any of its frame is used.
        if (zor::qt::ranOutOfMemory(qt)) return ReadResult::OutOfMemory;
        gf.frameBytes = qt->frameBytes;
        // No colour table comes with the frame, so a palette change is never reported.
        showFrame(gf, qt->frame, i32(qt->pitch), qt->bits);
        return ReadResult::SamePalette;
    });
}

void closeQuickTime(Record& gf) {
    QTFileClose(std::exchange(gf.qtFile, nullptr));
}

}  // namespace

constinit const Source QuickTimeSource{
    .extension = ".mov", .open = openQuickTime, .read = readQuickTime, .close = closeQuickTime};

}  // namespace zor::gfile
