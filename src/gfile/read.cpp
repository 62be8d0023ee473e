/*
 * Delivers one output frame per call, reading, dropping or repeating source frames to match the
 * rates. sourceFramesDue turns the count of delivered frames into a count of source frames, and
 * GFileReadRateConverted reads up to it and filters only the last one. When nothing new is due,
 * the frame left in the record by the call before serves again.
 */
#include "gfile/read.h"

#include "gfile/geometry.h"

namespace zor::gfile {
namespace {

// How many source frames have been read when the next output frame is at hand.
u32 sourceFramesDue(const Record& gf) {
    if (gf.framesRead == 0) return 1;
    if (gf.endReached) return gf.framesRead;
    // Taken as a difference of positions in the whole output, so that leaving out frames does not
    // shift the rounding. At 3 source frames to 2 output frames, with one left out and one
    // delivered, this is 3 - 1 = 2, where converting the one alone would give 1.
    const u64 before =
        sourceFramesIn(gf, gf.framesLeftOut + gf.framesDelivered) - sourceFramesIn(gf, gf.framesLeftOut);
    return u32(std::min<u64>(before, gf.frameCount - 1)) + 1;
}

ReadResult GFileReadFrame(Record& gf) {
    const ReadResult result = gf.source->read(gf);
    gf.started = 1;
    // Counts failed reads too, so the loop that waits for the due frame comes to an end.
    gf.framesRead++;
    return result;
}

// The earlier output stands in for a frame that did not come.
void showOutput(Record& gf) {
    // The size of 0 by 0 leaves nothing to copy over the earlier output.
    gf.frame = {gf.outBuffer, i32(gf.outPitch), 0, 0, 8 * bytesPerPixel(gf), &gf.palette};
    gf.visible = gf.frame;
    gf.frameBytes = u32(gf.fileSize / gf.fileFrameCount);
}

}  // namespace

ReadResult GFileReadRateConverted(Record& gf, const Filters& filters) {
    gf.filters = filters;
    bool changed = false;
    bool outOfMemory = false;
    if (const u32 due = sourceFramesDue(gf); gf.framesRead < due) {
        ReadResult last{};
        while (gf.framesRead < due && last != ReadResult::OutOfMemory) {
            last = GFileReadFrame(gf);
            // Gathered over dropped frames as well, or a palette that arrived with one of them
            // would go unannounced.
            changed |= last == ReadResult::NewPalette;
        }
        // Frames that are dropped need no filtering.
        const bool missing = last == ReadResult::Missing;
        // A missing frame skips the pipeline but needs the output buffer, which showOutput points
        // at.
        outOfMemory = last == ReadResult::OutOfMemory || !(missing ? GFileAllocOutput(gf) : runPipeline(gf));
        gf.frameMissing = missing || outOfMemory;
        if (gf.frameMissing) showOutput(gf);

        gf.frameTop = gf.frame.top;
        gf.frameRow = gf.visible.at(0, 0);
        gf.framePitch = gf.frame.pitch;
        gf.frameDepth = gf.frame.depth;
    }
    gf.framesDelivered++;
    gf.endReached = gf.framesDelivered >= gf.outFrameCount;
    return outOfMemory ? ReadResult::OutOfMemory : paletteResult(changed);
}

void leaveOutFrames(Record& gf, u32 outputFrames) {
    // The cap leaves at least one source frame to read.
    const u32 sourceFrames = u32(std::min<u64>(sourceFramesIn(gf, outputFrames), gf.frameCount - 1));
    gf.firstFrame += sourceFrames;
    gf.frameCount -= sourceFrames;
    gf.outFrameCount -= outputFrames;
    gf.framesLeftOut = outputFrames;
}

}  // namespace zor::gfile
