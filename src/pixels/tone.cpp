#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "pixels/filters.h"
#include "pixels/rows.h"

namespace zor {
namespace {

using Curve = std::array<u8, 256>;

// The process keeps its gamma curve, with the gamma that it was built for, until one is asked for that
// differs from that gamma by more than this.
constexpr double GammaTolerance = 0.01;

struct KeptCurve {
    std::atomic<float> gamma{-9999.0f};  // so that the first use builds the curve
    Curve curve{};
};
constinit KeptCurve keptCurve;

// Frames of two records are not toned at once. A host that does so anyway must neither wait nor read a curve
// while it is rebuilt: whoever finds the curve taken builds one of its own, as if the process kept none.
constinit std::atomic_flag keptCurveTaken;

bool changesGamma(float gamma) {
    return std::fabs(gamma - 1.0) > 0.0001;
}

void buildGammaCurve(Curve& curve, float gamma) {
    for (u32 value = 0; value < 256; value++) {
        curve[value] = u8(std::min(std::pow(value * double{0.003921569f}, double{gamma}) * 255.0, 255.0));
    }
}

Curve gammaCurve(float gamma) {
    Curve curve;
    if (!changesGamma(gamma)) {
        for (u32 value = 0; value < 256; value++) curve[value] = u8(value);
        return curve;
    }
    const bool taken = keptCurveTaken.test_and_set(std::memory_order_acquire);
    const float kept = keptCurve.gamma.load(std::memory_order_relaxed);
    const bool keepsCurve = std::fabs(double{gamma} - kept) <= GammaTolerance;
    if (taken) {
        buildGammaCurve(curve, keepsCurve ? kept : gamma);
        return curve;
    }
    if (!keepsCurve) {
        buildGammaCurve(keptCurve.curve, gamma);
        keptCurve.gamma.store(gamma, std::memory_order_relaxed);
    }
    curve = keptCurve.curve;
    keptCurveTaken.clear(std::memory_order_release);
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
