/*
 * Looks after what a record owns, from the output buffer to its closing and its return to the
 * first frame. Owned blocks are mirrored in public fields through hold, so both change together.
 */
#include "gfile/record.h"

#include "gfile/source.h"
#include "os/file.h"
#include "pixels/runner.h"

static_assert(sizeof(void*) != 4 || sizeof(GFile) == 9304, "hosts read the record by its layout");

namespace zor::gfile {

Record::~Record() {
    // Runs before the members are destroyed, so the reader can still use its buffers and file
    // while closing.
    if (source && source->close) source->close(*this);
    if (embeddedHandle) os::closeFile(embeddedHandle);
}

CheckedSize outputBytes(const GFile& gf) {
    // Rounds the height up to 4 as well, so the block can be larger than outPitch times outHeight.
    return CheckedSize(gf.outWidth).alignedUp(4) * bytesPerPixel(gf) * CheckedSize(gf.outHeight).alignedUp(4);
}

bool GFileAllocOutput(Record& gf) {
    if (gf.output) return true;
    if (!hold(gf.output, gf.outBuffer, allocateArray<u8>(outputBytes(gf), "gfile"))) return false;
    // Happens once per record, as later calls return above. A true-colour width of 101 has a pitch
    // of 104 pixels, which becomes 416 bytes.
    gf.outPitch *= bytesPerPixel(gf);
    return true;
}

void dropTables(Record& gf) {
    hold(gf.remap, gf.remapTable, nullptr);
    hold(gf.cache, gf.colorCache, nullptr);
}

}  // namespace zor::gfile

using namespace zor;
using namespace zor::gfile;

ZOR_API(void) GFileClose(GFile* gf) {
    if (gf) static_cast<void>(os::guarded([gf] { Release{}(recordOf<Record>(gf)); }));
}

// Needs a record whose source has opened. Range, sizes and rates stay as they were.
ZOR_API(void) GFileReset(GFile* record) {
    Record& gf = *recordOf<Record>(record);
    gf.framesRead = gf.framesDelivered = gf.endReached = gf.started = 0;
    // Cleared but not released: allocating it anew would multiply outPitch a second time.
    if (gf.output) std::memset(gf.outBuffer, 0, gf.outPitch * gf.outHeight);
    if (gf.source->reset) gf.source->reset(gf);

    gf.palette = gf.srcPalette = {};
    gf.histPending = gf.framesToNextPalette = gf.alternateHalf = 0;
    gf.quantFirst = gf.firstColor;
    hold(gf.analysis, gf.paletteSource, nullptr);
    dropTables(gf);
}

ZOR_API(void) GFileSetThreader(GFileThreader runner) {
    setRunner(runner);
}
