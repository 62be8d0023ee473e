// What is done to a frame between its source and the output, and in which order.
#include "gfile/geometry.h"
#include "gfile/read.h"
#include "pixels/alpha_fill.h"
#include "pixels/dither.h"

namespace zor::gfile {
namespace {

constexpr u32 Whole = 25600;  // 100 % in the units of the smooth argument
constexpr u32 FewestFramesToDither = 10;

// Softening is a detour through a smaller size, needless where the size changes by as much anyway.
u32 detourLength(u32 source, u32 scaled, u32 limit) {
    const u64 change = u64{std::max(source, scaled) - std::min(source, scaled)} * Whole / source;
    limit = std::min(limit, Whole);
    if (limit <= change) return scaled;
    return std::max(u32(u64{scaled} * (Whole - limit) / Whole), 1u);
}

bool provideScaler(Owned<Scaler>& scaler, void*& field, u32 filterMode, Size from, Size to) {
    if (scaler && from == Size{scaler->sourceWidth, scaler->sourceHeight} &&
        to == Size{scaler->destWidth, scaler->destHeight}) {
        return true;
    }
    hold(scaler, field, nullptr);
    return from == to ||
           hold(scaler, field,
                ScaleCreate(ScaleFilter(filterMode), to.width, to.height, from.width, from.height));
}

bool GFileSetupResample(Record& gf, Size scaled, u32 smooth) {
    const u32 across = smooth & 0xFFFF;
    const u32 down = std::max(smooth >> 16, gf.deinterlace == DeinterlaceBlend ? Whole / 2 : 0);
    const Size source{gf.frame.width, gf.frame.height};
    const Size between{detourLength(source.width, scaled.width, across),
                       detourLength(source.height, scaled.height, down)};
    return provideScaler(gf.scalers[0], gf.preScaler, gf.filterMode, source, between) &&
           provideScaler(gf.scalers[1], gf.mainScaler, gf.filterMode, between, scaled);
}

// The work buffer that does not hold the current frame; null when memory runs out.
u32* spareBuffer(Record& gf) {
    const u32 spare = gf.frame.top == gf.workBuffers[0];
    if (!gf.work[spare]) {
        hold(gf.work[spare], gf.workBuffers[spare],
             allocateArray<u32>(gf.scaledWidth * gf.scaledHeight, "gfile"));
    }
    return gf.work[spare].get();
}

// What stage(dest, frame, arguments...) writes, in the same size, becomes the current frame.
template <class Stage, class... Arguments>
bool apply(Record& gf, Stage stage, const Arguments&... arguments) {
    u32* dest = spareBuffer(gf);
    if (!dest) return false;
    stage(dest, gf.frame, arguments...);
    gf.frame = FrameView::packed32(dest, gf.frame.width, gf.frame.height);
    return true;
}

// Premultiplying comes first, so that the colour of transparent pixels does not bleed.
bool scaleAndPremultiply(Record& gf) {
    bool premultiply = gf.premultiply && gf.frame.depth == 32;
    for (const Owned<Scaler>& scaler : gf.scalers) {
        if (!scaler) continue;
        u32* dest = spareBuffer(gf);
        if (!dest) return false;
        ScaleImage(*scaler, dest, gf.frame, std::exchange(premultiply, false));
        gf.frame = FrameView::packed32(dest, scaler->destWidth, scaler->destHeight);
    }
    return !premultiply || apply(gf, premultiplyFrame);
}

bool fillTransparent(Record& gf) {
    u32* pixels = spareBuffer(gf);
    return pixels && apply(gf, unpremultiplyFrame) && GFileFillAlpha(gf.frame.height, pixels, gf.frame.width);
}

bool wantsDither(const Record& gf) {
    if (gf.ditherMode != GFileDitherAutomatic) return gf.ditherMode == GFileDitherAlways;
    return !gf.trueColour && gf.frame.depth > 8 && gf.frameCount >= FewestFramesToDither;
}

bool ditherVisible(Record& gf) {
    u8* dest = reinterpret_cast<u8*>(spareBuffer(gf));
    if (!dest) return false;
    DitherFrameTo24(dest, gf.visible);
    gf.frame = {dest, i32(gf.visWidth * 3), gf.visible.width, gf.visible.height, 24};
    gf.visible = gf.frame;
    return true;
}

}  // namespace

bool runPipeline(Record& gf) {
    // A list's entries have scaled and filtered their frames, each to a size of its own.
    const bool list = gf.kind == GFileList;
    const Filters filters = list ? Filters{} : gf.filters;
    const Size scaled =
        list ? halved({gf.frame.width, gf.frame.height}, gf.flags) : Size{gf.scaledWidth, gf.scaledHeight};
    if (list) placeWindow(gf, scaled);

    const bool keepsField = (gf.deinterlace & DeinterlaceFieldMask) && scaled.height > 1;
    if (!GFileSetupResample(gf, scaled, filters.smooth) || !scaleAndPremultiply(gf)) return false;
    if (keepsField && !apply(gf, deinterlaceFrame, gf.deinterlace)) return false;
    if (!filters.tone.neutral() && !apply(gf, adjustTone, filters.tone)) return false;
    if (filters.median && !apply(gf, medianFrame)) return false;
    if (gf.fillAlpha && !fillTransparent(gf)) return false;
    gf.visible = gf.frame.cropped(gf.visX, gf.visY, gf.visWidth, gf.visHeight);
    return !wantsDither(gf) || ditherVisible(gf);
}

}  // namespace zor::gfile
