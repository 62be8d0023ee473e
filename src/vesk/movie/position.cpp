// Which frame is current, and how its bytes come into memory.
#include "vesk/movie/instance.h"
#include "vesk/movie/reader_thread.h"

namespace zor::vesk {
namespace {

void plotBuffer(const Movie& movie) {
    static zentrace::Site size("veskread"), inUse("veskread"), share("veskread");
    const float target = float(movie.io.fillTarget());
    const float buffered = float(movie.io.buffered());
    const u32 serial = movie.serial;
    plot(size, zentrace::PlotMemory, target, "Vesk %d/%s/%s (%s)", serial, "IO buffer", "Size", "ratemem");
    plot(inUse, zentrace::PlotMemory, buffered, "Vesk %d/%s/%s (%s)", serial, "IO buffer", "In Use",
         "ratemem");
    // The added 1 avoids a division by zero when the fill target is 0.
    plot(share, zentrace::PlotPercentage, buffered / (target + 1), "Vesk %d/%s/%s", serial, "IO buffer",
         "Percent Full");
}

// Over the second that ends with the frame being left.
void plotDataRate(const Movie& movie) {
    static zentrace::Site site("veskread");
    const u32 last = movie.currentFrame;
    // At 30 frames per second, leaving frame 100 gives a window of 29 frames, 72 to 100. Near the
    // start the window shrinks to the frames there are.
    const u32 window = std::max(std::min(movie.framesPerSecond, last) - 1, 1u);
    if (last == Movie::NoFrame || last <= window) return;
    const u64 bytes = movie.frames.words[last] - movie.frames.words[last - window];
    const u64 rate = bytes * movie.header.rateNumerator / (u64{movie.header.rateDenominator} * window);
    plot(site, zentrace::PlotMemory, float(rate), "Vesk %d/%s (%s)", movie.serial, "Data rate", "ratemem");
}

void requestFrame(Movie& movie, u32 frame) {
    const u32 offset = movie.frames.offset(frame - 1);
    // Bytes skipped on the way to the frame count too. With the horizon at 1000 and 600 bytes
    // buffered, a frame of 500 at 1000 is buffered, but one at 1200 needs 700 and is not. A frame
    // behind the horizon never counts as buffered.
    const bool isBuffered =
        offset >= movie.readHorizon && offset + movie.frameSize - movie.readHorizon <= movie.io.buffered();
    movie.frameData = movie.frameBuffer;
    movie.frameToRead = frame;
    // Set after the fields that describe the read, since this is what the thread looks for.
    // Without a thread the read stays pending until VeskWaitFrameIO does it.
    movie.readPending = true;
    if (isBuffered) {
        VeskWaitFrameIO(movie);
    } else {
        VeskIOThreadWake(movie);
    }
}

void moveTo(Movie& movie, u32 frame) {
    movie.io.background = true;
    VeskSetFrame(movie, frame);
    movie.io.background = false;
}

}  // namespace

void readPendingFrame(Movie& movie) {
    // Tested again here because the reader thread may have done the read while the caller waited
    // for priorityLock.
    if (!movie.readPending) return;
    const u32 offset = movie.frames.offset(movie.frameToRead - 1);
    const u32 copied = movie.io.readFrame(movie.frameToRead, offset, movie.frameBuffer, movie.frameSize);
    movie.readHorizon = offset + movie.frameSize;
    if (copied != movie.frameSize || movie.io.hasFailed()) movie.readError = true;
    movie.readPending = false;
}

bool VeskWaitFrameIO(Movie& movie) {
    static zentrace::Site site("veskread");
    if (movie.readPending) {
        const zentrace::Zone zone(site, zentrace::ZoneWaiting, "Wait for frame IO to complete");
        // If the thread is in the middle of this read, the lock waits for it to finish; otherwise
        // the read is done right here.
        VeskLock(movie.priorityLock);
        readPendingFrame(movie);
        VeskUnlock(movie.priorityLock);
        VeskIOThreadWake(movie);
    }
    return !movie.readError;
}

void VeskSetFrame(Movie& movie, u32 frame) {
    movie.layout.nextSlice = 0;
    movie.previousFrame = movie.currentFrame;
    if (movie.readError) return;
    // The pending read uses frameSize and the frame buffer, so it must end before either is
    // changed for the new frame.
    VeskWaitFrameIO(movie);

    movie.frameSize = movie.frames.size(frame - 1);
    movie.keyFrame = movie.frames.isKey(frame - 1);
    if (movie.preloaded) {
        // The preloaded bytes begin with the first frame, not the file: if that is at 200, a frame
        // at 1200 is found 1000 bytes in.
        movie.frameData = movie.preloaded + (movie.frames.offset(frame - 1) - movie.frames.offset(0));
    } else {
        requestFrame(movie, frame);
    }
    if (zentrace::installed) {
        plotBuffer(movie);
        plotDataRate(movie);
    }
    // Changed after the plots, which still need the frame being left.
    movie.currentFrame = frame;
}

ByteReader frameFromChunk(const Movie& movie, u32 track) {
    ByteReader frame({movie.frameData, movie.frameSize});
    // Each track's chunk follows its own length word, so track 2 is reached by stepping over two
    // chunks.
    for (u32 i = 0; i < track; i++) frame.skip(frame.le32());
    return frame;
}

void VeskMovieAdvance(VeskInstance* instance) {
    // Wraps around: after frame 10 of 10 comes frame 1.
    if (instance) moveTo(movieOf(instance), instance->currentFrame % instance->frameCount + 1);
}

void VeskMovieSeek(VeskInstance* instance, u32 frame) {
    if (!instance) return;
    frame = std::clamp(frame, 1u, instance->frameCount);
    if (frame != instance->currentFrame) moveTo(movieOf(instance), frame);
}

}  // namespace zor::vesk
