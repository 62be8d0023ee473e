// Video through the system's DirectShow filters.
#include "formats/directshow/reader.h"
#include "gfile/source.h"

namespace zor::gfile {
namespace {

OpenResult openDirectShow(Record& gf, const char* name) {
    gf.dsFile = dshow::DSFileOpen(name);
    if (!gf.dsFile) return OpenResult::Refused;
    const DSFile& file = *gf.dsFile;
    return accept(gf, {.kind = GFileDirectShow,
                       .typeText = "DirectShow",
                       .width = file.width,
                       .height = file.height,
                       .depth = file.bits,
                       .frames = file.frameCount,
                       .rate = {file.rateNum, file.rateDen},
                       .hasSound = file.hasAudio != 0,
                       .hasAlpha = file.argb != 0});
}

ReadResult readDirectShow(Record& gf) {
    return guardedRead(gf, CrashSite::DirectShow, [&] {
        DSFile& file = *gf.dsFile;
        // Set only for the first read after an open or a reset, which is why this source needs no
        // reset of its own. Later reads leave the position to DSFileGet().
        if (!gf.started) file.nextFrame = gf.firstFrame;
        const dshow::Fetched fetched = dshow::DSFileGet(&file);
        if (fetched == dshow::Fetched::OutOfMemory) return ReadResult::OutOfMemory;
        if (fetched == dshow::Fetched::Failed) {
            // A plain failure sends the same warning as a crash, so the host learns the reason
            // before it gets Missing.
            noteCrash(gf, CrashSite::DirectShow);
            return ReadResult::Missing;
        }
        gf.frameBytes = file.frameBytes;
        // The last row in memory is the top one. With 240 rows of 960 bytes, the frame starts at
        // byte 229440 and the pitch is -960.
        return showFrame(gf, file.frame + (file.height - 1) * file.stride, -i32(file.stride), file.bits,
                         file.palette);
    });
}

void closeDirectShow(Record& gf) {
    // The field is cleared before the close runs, so a fault in there leaves no pointer to a
    // half-closed file.
    dshow::DSFileClose(std::exchange(gf.dsFile, nullptr));
}

}  // namespace

constinit const Source DirectShowSource{
    .extension = ".wmv", .open = openDirectShow, .read = readDirectShow, .close = closeDirectShow};

}  // namespace zor::gfile
