// The current frame from its bytes to the planes, and from there to the caller's surface.
#include "os/features.h"
#include "vesk/blit/blit.h"
#include "vesk/movie/instance.h"
#include "vesk/signature.h"
#include "vesk/video1/frame.h"
#include "vesk/video2/expand.h"

namespace zor::vesk {
namespace {

using zentrace::Site;
using zentrace::Zone;

// False means that there is nothing to decode: the frame was done already or a read has failed.
// frameResult must go back to 0 here, because decodeVideo only raises it.
bool VeskFrameStart(Movie& movie) {
    if (movie.lastDecodedFrame == movie.currentFrame) return false;
    if (movie.io.hasFailed()) movie.readError = true;
    if (movie.readError) return false;
    if (movie.video && movie.video->seamScratch) Vesk2ClearSeams(movie.layout, movie.video->seamScratch);
    movie.io.background = true;
    movie.frameResult = 0;
    return true;
}

// Has to follow the frame's last slice, as it deblocks the seams and moves current on to the next
// buffer. With a count of 2, current goes 0, 1, 0. Setting lastDecodedFrame makes a second start
// of the same frame return false.
void VeskFrameEnd(Movie& movie) {
    static Site site("veskdoframe");
    const Zone zone(site, zentrace::ZoneWorking, "End video");
    if (Video* const video = movie.video.get()) {
        if (video->seamScratch) Vesk2DeblockSeams(*video, movie.layout, video->seamScratch);
        video->current = (video->current + 1) % video->count;
    }
    movie.lastDecodedFrame = movie.previousFrame = movie.currentFrame;
    movie.videoResult = movie.frameResult;
    movie.io.background = false;
}

bool awaitFrame(Movie& movie) {
    static Site site("veskdoframe");
    const Zone zone(site, zentrace::ZoneIdle, "Waiting for priority IO to decompress");
    return VeskWaitFrameIO(movie);
}

// Track readers decode the sound; here it is only passed over.
ByteReader VeskDecodeAudio(const Movie& movie) {
    static Site site("veskdoframe");
    const Zone zone(site, zentrace::ZoneWorking, "Decompress audio");
    // The track count is one past the last track, so the reader ends up at the video. decodeVideo
    // checks it for an overrun.
    return frameFromChunk(movie, movie.trackCount);
}

// Slice 0 is luma, slice 1 alpha and chroma; but chroma goes with luma where only that leads to it.
u32 decodeFirstGen(const Movie& movie, ByteSpan data, u32 first, u32 count) {
    const u32 flags = movie.flags;
    const Vesk1Frame frame{data, (movie.headerFlags & OpenAlpha) != 0, (flags & MovieOlderCoding) != 0};
    const bool hasFirst = first == 0;
    const bool hasSecond = first + count == 2;
    // With first 1 and count 1 only hasSecond is true. In an older movie without alpha that leaves
    // no plane to decode, and the result is 0.
    const PlaneChoice chosen{.alpha = hasSecond && (flags & OpenAlpha),
                             .luma = hasFirst,
                             .chroma = (frame.olderCoding ? hasFirst : hasSecond) && !(flags & MovieGrey)};
    if (!chosen.alpha && !chosen.luma && !chosen.chroma) return 0;
    const Video& video = *movie.video;
    // Memory goes by the first slice, so threads that decode slices 0 and 1 at once use different
    // entries.
    return VeskDecodeFrame1(frame, chosen, video, video.bundleSizes, video.bundleMemory[first]);
}

u32 decodeSecondGen(const Movie& movie, ByteSpan data, u32 first, u32 count) {
    // Without SSE2 nothing is expanded, and the 0 leaves frameResult unchanged.
    if (!(os::featuresInForce() & VeskFeatureSse2)) return 0;
    const Vesk2Frame frame{data, (movie.headerFlags & OpenAlpha) != 0, movie.keyFrame};
    Vesk2Expand(first, count, frame, *movie.video, movie.layout, movie.video->seamScratch);
    return 1;
}

void decodeVideo(Movie& movie, const ByteReader& data, u32 first, u32 count) {
    static Site site("veskdoframe");
    const Zone zone(site, zentrace::ZoneWorking, "Decompress video");
    if (data.overrun()) return;
    const auto decode = VeskIsFirstGen(movie.signature) ? decodeFirstGen : decodeSecondGen;
    const u32 result = decode(movie, data.rest(), first, count);
    // A failed exchange reloads largest, so the loop also ends once another thread has stored a
    // larger result. Slices that give 40 and 70 leave 70 in either order.
    u32 largest = movie.frameResult;
    while (largest < result && !movie.frameResult.compare_exchange_weak(largest, result)) continue;
}

}  // namespace

u32 sliceCount(const VeskInstance& instance) {
    return recordOf<Movie>(&instance)->layout.sliceCount;
}

bool VeskMovieDecodeSlices(VeskInstance* instance, u32 request) {
    static Site site("veskdoframe");
    if (!instance) return false;
    Movie& movie = movieOf(instance);
    if ((request & SlicesStartFrame) && !VeskFrameStart(movie)) return false;
    if (!awaitFrame(movie)) return false;

    const Zone zone(site, zentrace::ZoneWorking, "Decompress");
    const ByteReader video = VeskDecodeAudio(movie);
    // Request 0x321 means first 1, count 2 and both flags. In a layout of two slices end is held
    // to 2, so one slice is decoded. Testing first < end keeps end - first from wrapping when
    // first lies beyond the layout.
    const u32 first = request & 15;
    const u32 end = std::min(first + (request >> 4 & 15), sliceCount(movie));
    if (movie.decodeVideo && movie.video && first < end) decodeVideo(movie, video, first, end - first);
    if (!(request & SlicesEndFrame)) return true;
    VeskFrameEnd(movie);
    return false;
}

void VeskMovieDecode(VeskInstance* instance) {
    if (!instance) return;
    const u32 count = sliceCount(*instance);
    // Claims all slices in one atomic step. A caller that finds anything but 0 leaves the frame to
    // whoever claimed slices before it.
    const bool isClaimed = std::atomic_ref(movieOf(instance).layout.nextSlice).fetch_add(count) != 0;
    if (!isClaimed) VeskMovieDecodeSlices(instance, sliceRange(0, count) | SlicesStartFrame | SlicesEndFrame);
}

void VeskMovieBlit(VeskInstance* instance, void* dest, i32 pitch, u32 destRows, u32 width, u32 height,
                   u32 copyFlags) {
    static Site site("veskread");
    if (!instance || !dest || !instance->planes) return;
    Movie& movie = movieOf(instance);
    // Turns output pixels into stored ones: 200 wanted of a width scaled from 320 to 640 give 100.
    // A small request can round down to 0, which is why the test for 0 follows.
    const auto unscale = [](u32 wanted, u32 unscaled, u32 scaled) {
        return std::min(wanted, scaled) * unscaled / scaled;
    };
    width = unscale(width, movie.unscaledWidth, movie.width);
    height = unscale(height, movie.unscaledHeight, movie.height);
    if (width == 0 || height == 0) return;

    copyFlags |= movie.flags & (CopyScaleMask | CopyGrey | CopySwapChroma | CopyFullRange);
    movie.io.background = true;
    // All movies share this lock, so one conversion runs at a time.
    const Holding holding(blitLock);
    const Zone zone(site, zentrace::ZoneWorking, "YUV to RGB ");
    BlitConvert(static_cast<u8*>(dest), pitch, destRows, movie.planes->finished(), width, height, copyFlags);
    movie.io.background = false;
}

}  // namespace zor::vesk
