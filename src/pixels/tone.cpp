#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "pixels/filters.h"
#include "pixels/rows.h"

namespace zor {
namespace {

using Curve = std::array<u8, 256>;

// The process keeps its gamma curve until one is asked for that differs by more than this.
constexpr double GammaTolerance = 0.01;
std::atomic<float> gammaInUse{-9999.0f};

bool changesGamma(float gamma) {
    return std::fabs(gamma - 1.0) > 0.0001;
}

Curve gammaCurve(float gamma) {
    Curve curve;
    for (u32 value = 0; value < 256; value++) curve[value] = u8(value);
    if (!changesGamma(gamma)) return curve;

    const float inUse = gammaInUse;
    if (std::fabs(double{gamma} - inUse) <= GammaTolerance) gamma = inUse;
    gammaInUse = gamma;
    for (u8& value : curve) {
        value = u8(std::min(std::pow(value * double{0.003921569f}, double{gamma}) * 255.0, 255.0));
    }
    return curve;
}

u32 applyLevels(u32 value, u32 levels) {
    if (value >= 255 - levels) return 255;
    return value <= levels ? 0 : (value - levels) * 255 / (255 - 2 * levels);
}

Curve contrastCurve(const ToneSettings& settings) {
    Curve curve;
    for (u32 value = 0; value < 256; value++) {
        curve[value] = u8(std::min(applyLevels(value, settings.levels) * settings.brightness / 100, 255u));
    }
    return curve;
}

u32 applyCurve(const Curve& curve, u32 pixel) {
    return (pixel & AlphaMask) | curve[pixel >> 16 & 255] << 16 | curve[pixel >> 8 & 255] << 8 |
           curve[pixel & 255];
}

u32 applyBlack(u32 pixel, u32 black) {
    const u32 brightest = std::max({pixel >> 16 & 255, pixel >> 8 & 255, pixel & 255});
    return pixel & ((brightest > black ? ~AlphaMask : 0) | (pixel >> 24 > black ? AlphaMask : 0));
}

}  // namespace

bool ToneSettings::neutral() const {
    return !changesGamma(gamma) && black == 0 && levels == 0 && brightness == 100;
}

void adjustTone(u32* dest, const FrameView& frame, const ToneSettings& settings) {
    Curve gamma = gammaCurve(settings.gamma);
    const Curve contrast = contrastCurve(settings);
    if (const u32 black = settings.black) {
        mapPixels(dest, frame, [&](u32 pixel) {
            return applyCurve(contrast, applyBlack(applyCurve(gamma, pixel), black));
        });
        return;
    }
    for (u8& value : gamma) value = contrast[value];
    mapPixels(dest, frame, [&](u32 pixel) { return applyCurve(gamma, pixel); });
}

}  // namespace zor
