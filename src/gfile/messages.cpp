/*
 * Words the errors, warnings and progress lines that go to the host's callback. Frame numbers are
 * given as source frames and converted to the output rate before they are shown. The one piece of
 * shared state is a mask of the crash sites already warned of, common to all records.
 */
#include "gfile/messages.h"

#include <atomic>

#include "core/message.h"
#include "gfile/geometry.h"

namespace zor::gfile {
namespace {

const char* crashText(CrashSite site) {
    switch (site) {
    case CrashSite::GlintSkip:
    case CrashSite::GlintRead: return "Crashed while reading this Glint file";
    case CrashSite::VeskSkip:
    case CrashSite::VeskRead: return "Crashed while reading this Vesk file";
    case CrashSite::Rla: return "Crashed while reading this RLA file";
    case CrashSite::Avi: return "Windows crashed while reading this AVI file";
    case CrashSite::QuickTime: return "QuickTime crashed while reading this file";
    case CrashSite::DirectShow: return "DirectShow crashed while reading this file";
    case CrashSite::Still: break;
    }
    return "Crashed while reading this file";
}

// One bit for each CrashSite, by its value.
std::atomic<u32> sitesWarnedOf;

// Messages count output frames, from the start of the file.
i32 frameNumber(const GFile& gf, u32 sourceFrame) {
    return i32(outputFramesIn(gf, sourceFrame) + 1);
}

}  // namespace

void reportNotOpened(MessageCallback callback, const char* name) {
    report(callback, MessageError, "Error opening: %s", name);
}

void reportOutOfMemory(MessageCallback callback) {
    report(callback, MessageError, "Out of memory");
}

// Both numbers count from the start of the file, not of the range: at equal rates, firstFrame 10
// and frameCount 20 begin with "frame 11 of 30".
bool reportFrame(const GFile& gf, MessageLevel level, u32 framesDone) {
    return report(gf.callback, level, "%s frame %d of %d...", gf.title,
                  frameNumber(gf, gf.firstFrame + framesDone),
                  i32(outputFramesIn(gf, gf.firstFrame + gf.frameCount)));
}

void reportSkip(const Record& gf, u32 index) {
    report(gf.callback, index == 0 ? MessageFirstProgress : MessageProgress, "Skipping frame %d...",
           frameNumber(gf, index));
}

void noteCrash(const Record& gf, CrashSite site) {
    // Leaves before the bit is set, so a record without a callback does not use up the warning.
    if (!gf.callback) return;
    const u32 bit = 1u << u32(site);
    // fetch_or returns the mask as it was, so of several threads that crash at one site only the
    // first sends the long warning.
    if (!(sitesWarnedOf.fetch_or(bit) & bit)) {
        report(gf.callback, MessageWarning,
               "%s (possibly corrupted)!!\n\nThe Zor Reel Kit will attempt to work around the crash.",
               crashText(site));
    }
    report(gf.callback, MessageProgress, "Crash while reading input file...");
}

}  // namespace zor::gfile
