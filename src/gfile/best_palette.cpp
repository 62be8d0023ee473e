/*
 * Reads a source's frames ahead, counts their colours in a histogram and has Quantize fill the
 * palette's range from it. For a long stretch with one palette it copies the source's own colours
 * instead. The record's histPending carries state between calls: it marks a frame that has been
 * read but not yet counted, so the next reader must use that frame and not fetch another. Results
 * are numbers of frames, with 0 for a cancel and an empty optional for a failure.
 */
#include "gfile/best_palette.h"

#include <span>

#include "gfile/messages.h"
#include "gfile/read.h"
#include "pixels/quantize.h"

namespace zor::gfile {
namespace {

constexpr u32 FewestFramesToTakeOver = 32000;
constexpr u32 FollowSourcePalettes = 2;  // a palette mode

constexpr u32 StaticPerEnd = 10;
// 256 - 10 = 246, so the upper colours fill entries 246 to 255.
constexpr u32 UpperStaticFirst = 256 - StaticPerEnd;
constexpr RgbColor LowerStatic[StaticPerEnd] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
constexpr RgbColor UpperStatic[StaticPerEnd] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};

// How often each 18-bit colour occurs. It shows in the record while it lives.
class Histogram {
public:
    // The allocation can fail. counters() is then null, and addFrame must not be called.
    explicit Histogram(Record& gf) : gf_(gf) {
        hold(counters_, gf.histogram, allocateArray<u32>(ColorKeyCount, "gfile"));
    }
    // The array is freed after this body, so the record's pointer to it has to go first.
    ~Histogram() { gf_.histogram = nullptr; }

    u32* counters() const { return counters_.get(); }

    // The window's blank borders count as black.
    void addFrame() {
        if (gf_.frameMissing) return;
        // Left and top padding are stored as negative numbers: -8, a visible width of 304 and 8 on
        // the right make 320.
        const u64 width = u64(-gf_.padLeft) + gf_.visWidth + gf_.padRight;
        const u64 height = u64(-gf_.padTop) + gf_.visHeight + gf_.padBottom;
        const u32 pixels = u32(std::min<u64>(width * height, INT32_MAX));
        makeRoomFor(pixels);
        countColors(counters(), gf_.visible);
        // What lies outside the visible part goes to key 0, which is black.
        counters_[0] += pixels - gf_.visWidth * gf_.visHeight;
    }

private:
    // A minute of large frames can fill a counter. Halving all keeps their proportions.
    void makeRoomFor(u32 pixels) {
        // The ceiling grows by a whole frame's pixels each time, which is more than a counter
        // usually gains. The true maximum is looked up when that estimate would overflow, and the
        // counters are halved if even this leaves too little room.
        const std::span<u32> all(counters(), ColorKeyCount);
        if (ceiling_ > UINT32_MAX - pixels) ceiling_ = std::ranges::max(all);
        if (ceiling_ > UINT32_MAX - pixels) {
            // Rounds up, 5 to 3 and 1 to 1, so a rare colour does not vanish. One halving is
            // enough: the ceiling falls to at most 2^31, and pixels is at most 2^31 - 1.
            for (u32& count : all) count -= count / 2;
            ceiling_ -= ceiling_ / 2;
        }
        ceiling_ += pixels;
    }

    Record& gf_;
    Owned<u32[]> counters_;
    u32 ceiling_ = 0;  // no counter is above it
};

// Expects histPending to be set, so that the first round counts the frame already read. A new
// palette can then end the stretch after one frame at the earliest, and its result is not mistaken
// for AnalysisCancelled.
std::optional<u32> countStretch(Record& gf, Histogram& histogram, const Filters& filters) {
    for (u32 frames = 0;;) {
        const MessageLevel level = frames == 0 ? MessageFirstProgress : MessageProgress;
        if (reportFrame(gf, level, gf.framesRead - gf.histPending)) return AnalysisCancelled;
        if (!gf.histPending) {
            const ReadResult result = GFileReadRateConverted(gf, filters);
            if (result == ReadResult::OutOfMemory) return std::nullopt;
            if (result == ReadResult::NewPalette && gf.paletteMode == FollowSourcePalettes) {
                // This frame belongs to the next stretch. It stays pending and is not in the
                // returned number.
                gf.histPending = 1;
                return frames;
            }
        }
        gf.histPending = 0;
        histogram.addFrame();
        if (gf.endReached) return GFileAllFrames;
        if (++frames == gf.framesPerPalette) return frames;
    }
}

bool quantise(const Record& gf, u32* histogram, RgbPalette& palette, const FrameView& previous) {
    u32 low = 0;
    u32 high = 0;
    if (gf.staticColors != GFileStaticNever) {
        writeStaticColors(palette);
        const u32 end = gf.quantFirst + gf.quantCount;
        // low and high are how many static colours fall inside the range at each end. For
        // quantFirst 5 and quantCount 245, end is 250, low is 10 - 5 = 5 and high is 250 - 246 =
        // 4.
        low = std::clamp(StaticPerEnd, gf.quantFirst, end) - gf.quantFirst;
        high = end - std::clamp(UpperStaticFirst, gf.quantFirst, end);
    }
    // Tells Quantize how often the previous picture uses each index; without a picture all stay 0.
    u32 usage[256] = {};
    countIndices(usage, previous);
    return Quantize(histogram, gf.callback, palette, gf.quantFirst, gf.quantCount, low, high, usage)
        .has_value();
}

}  // namespace

bool takesPaletteOver(const Record& gf) {
    return gf.framesPerPalette >= FewestFramesToTakeOver && gf.paletteMode == 0 && gf.frameDepth <= 8 &&
           !gf.frameMissing;
}

void writeStaticColors(RgbPalette& palette) {
    std::ranges::copy(LowerStatic, palette.colors);
    std::ranges::copy(UpperStatic, palette.colors + UpperStaticFirst);
}

std::optional<u32> choosePalette(Record& gf, RgbPalette& palette, const FrameView& previous,
                                 const Filters& filters) {
    // A pending frame is still in the record, and reading on would leave it out of the count.
    if (!gf.histPending && GFileReadRateConverted(gf, filters) == ReadResult::OutOfMemory)
        return std::nullopt;
    if (takesPaletteOver(gf)) {
        std::memmove(palette.colors + gf.quantFirst, gf.srcPalette.colors + gf.quantFirst,
                     gf.quantCount * sizeof(RgbColor));
        if (gf.staticColors == GFileStaticAlways) writeStaticColors(palette);
        // The copy has used this frame up, so the next call must read a new one.
        gf.histPending = 0;
        // The result covers one frame, since the next may bring another palette.
        return gf.endReached ? GFileAllFrames : 1;
    }

    // Hands the frame just read to countStretch as its first.
    gf.histPending = 1;
    Histogram histogram(gf);
    if (!histogram.counters()) return std::nullopt;
    const std::optional<u32> frames = countStretch(gf, histogram, filters);
    // After a cancel the palette is left as it was.
    if (!frames || *frames == AnalysisCancelled) return frames;
    return quantise(gf, histogram.counters(), palette, previous) ? frames : std::nullopt;
}

}  // namespace zor::gfile

using namespace zor;
using namespace zor::gfile;

// The borders of prevFrame hold index 0 and are counted with the rest, so their widths are not needed.
ZOR_API(uint32_t)
GFileBestPalette(GFile* gf, RgbPalette* palette, const void* prevFrame, uint32_t width, uint32_t height,
                 uint32_t pitch, int32_t, int32_t, uint32_t, uint32_t, uint32_t median, uint32_t smooth,
                 uint32_t levels, uint32_t brightness, float gamma, uint32_t black) {
    const FrameView previous{static_cast<const u8*>(prevFrame), i32(pitch), width, prevFrame ? height : 0, 8};
    const std::optional<u32> frames =
        choosePalette(*recordOf<Record>(gf), *palette, previous,
                      Filters::of(median, smooth, levels, brightness, gamma, black));
    if (!frames) reportOutOfMemory(gf->callback);
    // A cancel and a failure both give 0; the message sent above tells them apart.
    return frames.value_or(0);
}
