/*
 * Turns the frame range, size, crop, position and rates of an open request into the numbers that
 * reading works by. setUpGeometry runs its steps on one shared record in a fixed order: the range
 * trims frameCount, the scaled size feeds the output size, both feed the window, and the rates
 * come last because they count the trimmed frames. The frame conversions use the rates stored in
 * the record, so they hold only once setRates has filled those in.
 */
#include "gfile/geometry.h"

#include <numeric>

#include "gfile/messages.h"
#include "zorutil/text.h"

namespace zor::gfile {
namespace {

constexpr i32 KeepAspect = -1;
// Requests below this are per mille counted down from it; those from here up to -2 are whole
// multiples. For a source length of 640, -1500 gives 640 * 500 / 1000 = 320 and -2 gives 1280.
constexpr i32 PerMilleBase = -1000;
constexpr u32 LastFrameByDefault = 0xFFFFFF;

// Counts 4 bytes a pixel whatever the source depth, because the pipeline's work buffers hold
// 32-bit pixels.
bool fitsInMemory(u64 width, u64 height) {
    return width != 0 && height != 0 && (CheckedSize(width) * height * 4).valid();
}

// Frames are numbered from 1, and a negative start or end counts back from the last. Of 100
// frames, start -10 means 91; with end 0 that leaves firstFrame 90 and frameCount 10. An end
// before the start is raised to it, so at least one frame remains.
void applyRange(GFile& gf, i32 startFrame, i32 endFrame) {
    const u32 frames = gf.frameCount;
    const i64 wanted = startFrame < 0 ? i64{startFrame} + frames + 1 : startFrame;
    const u32 start = u32(std::clamp<i64>(wanted, 1, frames));
    const u32 end = endFrame == 0 ? LastFrameByDefault : u32(endFrame) + (endFrame < 0 ? frames + 1 : 0);
    gf.fileFrameCount = frames;
    gf.firstFrame = start - 1;
    gf.frameCount = std::clamp(end, start, frames) - gf.firstFrame;
}

// 0 where the request names no length of its own.
u64 requestedLength(i32 request, u32 source) {
    if (request < PerMilleBase) return source * u64(PerMilleBase - request) / 1000;
    if (request < KeepAspect) return source * u64(-request);
    return u64(std::max(request, 0));
}

bool setScaledSize(Record& gf, i32 widthSpec, i32 heightSpec) {
    u64 width = requestedLength(widthSpec, gf.srcWidth);
    u64 height = requestedLength(heightSpec, gf.srcHeight);
    if (!CheckedSize(width).valid() || !CheckedSize(height).valid()) return false;
    if (widthSpec == KeepAspect) {
        // A source of 640x480 with a requested height of 240 gets the width 640 * 240 / 480 = 320.
        // If the height names no length either, the result is 0 and the source width is taken
        // below.
        width = gf.srcWidth * height / gf.srcHeight;
    } else if (heightSpec == KeepAspect) {
        height = gf.srcHeight * width / gf.srcWidth;
    }
    // A length that is too large stays so through the halving.
    const Size size = halved({width ? CheckedSize(width).value() : gf.srcWidth,
                              height ? CheckedSize(height).value() : gf.srcHeight},
                             gf.flags);
    gf.scaledWidth = size.width;
    gf.scaledHeight = size.height;
    return fitsInMemory(size.width, size.height);
}

bool setOutputSize(Record& gf, Size crop) {
    const auto length = [&](u32 cropped, u32 scaled) {
        const u32 wanted = cropped ? cropped : scaled;
        // Rounds down but not to nothing: 100 becomes 96, and 20 becomes 32.
        return gf.flags & GFileRoundTo32 ? std::max(wanted / 32 * 32, 32u) : wanted;
    };
    gf.outWidth = length(crop.width, gf.scaledWidth);
    gf.outHeight = length(crop.height, gf.scaledHeight);
    // Still counted in pixels here; GFileAllocOutput turns it into bytes.
    gf.outPitch = alignUp(gf.outWidth, 4);
    return outputBytes(gf).valid();
}

// The window along one axis.
struct Placement {
    u32 first;
    u32 visible;
    i32 padBefore;
    u32 padAfter;
};

// Borders before the picture come out negative, those after it positive. Position -10 with a
// window of 100 over a picture of 50 gives first 0, visible 50, padBefore -10 and padAfter 40.
Placement place(i32 position, u32 window, u32 picture) {
    const i64 end = i64{position} + window;
    const u32 first = u32(std::max(position, 0));
    if (first > picture) return {first, 0, 0, picture};
    if (end < 0) return {0, 0, -i32(picture), 0};
    const u32 visibleEnd = u32(std::min<i64>(end, picture));
    return {first, visibleEnd - first, std::min(position, 0), u32(end - visibleEnd)};
}

void setRate(u32& numerator, u32& denominator, Rate wanted, Rate otherwise) {
    // A zero on either side means that no rate was given.
    const Rate rate = wanted.numerator != 0 && wanted.denominator != 0 ? wanted : otherwise;
    numerator = rate.numerator;
    denominator = rate.denominator;
    GCDNums(&numerator, &denominator);
}

bool setRates(GFile& gf, Rate playRate, Rate outRate) {
    setRate(gf.srcRateNum, gf.srcRateDen, {gf.srcRateNum, gf.srcRateDen}, DefaultRate);
    setRate(gf.playRateNum, gf.playRateDen, playRate, {gf.srcRateNum, gf.srcRateDen});
    const Rate played{gf.playRateNum, gf.playRateDen};
    setRate(gf.outRateNum, gf.outRateDen, outRate, played);
    // The range may be shorter than one output frame. Falling back to the play rate makes the
    // conversion one to one, so that at least one frame is delivered.
    if (outputFramesIn(gf, gf.frameCount) == 0) setRate(gf.outRateNum, gf.outRateDen, played, played);

    // An output rate of 25/1 gives -4000. The cap keeps the value within an i32 for very slow
    // rates.
    gf.outSpeed = -i32(std::min<u64>(u64{100000} * gf.outRateDen / gf.outRateNum, INT32_MAX));
    const u64 frames = outputFramesIn(gf, gf.frameCount);
    gf.outFrameCount = u32(frames);
    return frames <= UINT32_MAX;
}

// frames x to / from, or all ones where that wraps.
u64 convertFrames(u32 frames, Rate from, Rate to) {
    // Dividing by the common divisor first leaves more room for the product. 100 frames from 30/1
    // to 25/1 become 5 * 100 / 6 = 83, rounded down. Zero rates would divide by zero here, which
    // setRate prevents by its fallbacks.
    u64 numerator = u64{to.numerator} * from.denominator;
    const u64 denominator = u64{to.denominator} * from.numerator;
    const u64 divisor = std::gcd(numerator, denominator);
    if (__builtin_mul_overflow(numerator / divisor, frames, &numerator)) return UINT64_MAX;
    return numerator / (denominator / divisor);
}

}  // namespace

bool setUpGeometry(Record& gf, const OpenSettings& settings) {
    // Must come first: applyRange clamps between 1 and frameCount, and keeping the aspect divides
    // by the source lengths.
    if (gf.frameCount == 0 || !fitsInMemory(gf.srcWidth, gf.srcHeight)) return false;
    applyRange(gf, settings.startFrame, settings.endFrame);
    if (!setScaledSize(gf, settings.widthSpec, settings.heightSpec) || !setOutputSize(gf, settings.crop)) {
        // The file is good; the frame or the window that it was asked to become cannot be held.
        reportOutOfMemory(gf.callback);
        return false;
    }
    gf.posX = settings.x;
    gf.posY = settings.y;
    placeWindow(gf, {gf.scaledWidth, gf.scaledHeight});
    // Keeps the source's own depth before a change of size sets pipeDepth to 32, the depth that
    // the scaler writes.
    gf.srcDepth = gf.pipeDepth;
    if (gf.scaledWidth != gf.srcWidth || gf.scaledHeight != gf.srcHeight) gf.pipeDepth = 32;
    return setRates(gf, settings.playRate, settings.outRate);
}

Size halved(Size size, u32 flags) {
    if (flags & GFileHalveWidth) size.width = std::max(size.width / 2, 1u);
    if (flags & GFileHalveHeight) size.height = std::max(size.height / 2, 1u);
    return size;
}

// Needs posX, posY and the output size. runPipeline calls it again for each frame of a list, since
// the entries may differ in size.
void placeWindow(GFile& gf, Size picture) {
    const Placement across = place(gf.posX, gf.outWidth, picture.width);
    gf.visX = across.first;
    gf.visWidth = across.visible;
    gf.padLeft = across.padBefore;
    gf.padRight = across.padAfter;

    const Placement down = place(gf.posY, gf.outHeight, picture.height);
    gf.visY = down.first;
    gf.visHeight = down.visible;
    gf.padTop = down.padBefore;
    gf.padBottom = down.padAfter;
}

u64 outputFramesIn(const GFile& gf, u32 sourceFrames) {
    return convertFrames(sourceFrames, {gf.playRateNum, gf.playRateDen}, {gf.outRateNum, gf.outRateDen});
}

// Not an exact inverse of outputFramesIn, as both round down: from 30/1 to 25/1, 100 source frames
// are 83 output frames, and those are 99 source frames.
u64 sourceFramesIn(const GFile& gf, u32 outputFrames) {
    return convertFrames(outputFrames, {gf.outRateNum, gf.outRateDen}, {gf.playRateNum, gf.playRateDen});
}

}  // namespace zor::gfile
