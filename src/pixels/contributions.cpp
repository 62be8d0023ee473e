#include "pixels/contributions.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

// Mitchell-Netravali, with both parameters 1/3.
double cubic(double t) {
    const double x = std::fabs(t);
    if (x < 1) return 7.0 / 6 * x * x * x - 2 * x * x + 8.0 / 9;
    return x < 2 ? -7.0 / 18 * x * x * x + 2 * x * x - 10.0 / 3 * x + 16.0 / 9 : 0;
}

double triangle(double t) {
    return std::max(1 - std::fabs(t), 0.0);
}

double box(double t) {
    return t > -0.5 && t <= 0.5 ? 1 : 0;
}

// By ScaleFilter.
constexpr struct {
    double (*at)(double t);
    double support;
} Kernels[] = {{cubic, 2.0}, {triangle, 1.0}, {box, 0.5}};

// Positions reach three times the source size, and must fit an i32.
constexpr u32 LargestSource = 1 << 28;

}  // namespace

bool Contributions::build(ScaleFilter filter, u32 destSize, u32 sourceSize) {
    const auto& kernel = Kernels[u32(filter)];
    // The first and the last samples of both axes coincide.
    const double scale = destSize == 1 || sourceSize == 1 ? double(destSize) / sourceSize
                                                          : double(destSize - 1) / (sourceSize - 1);
    const double squeeze = std::min(scale, 1.0);  // shrinking widens the kernel
    const double reach = kernel.support / squeeze;

    sourceSize_ = sourceSize;
    ranges_ = allocateArray<TapRange>(destSize, "zorscale");
    if (!ranges_ || sourceSize > LargestSource) return false;
    for (u32 i = 0; i < destSize; i++) {
        const double centre = i / scale;
        const i32 first = i32(std::ceil(centre - reach));
        ranges_[i] = {first, u32(std::max(i32(std::floor(centre + reach)) - first + 1, 1))};
        mostTaps_ = std::max(mostTaps_, ranges_[i].count);
    }

    weights_ = allocateArray<TapWeight>(CheckedSize(destSize) * mostTaps_, "zorscale");
    if (!weights_) return false;
    for (u32 i = 0; i < destSize; i++) {
        const auto [first, count] = ranges_[i];
        TapWeight* weights = &weights_[i * mostTaps_];
        double sum = 0;
        for (u32 tap = 0; tap < count; tap++) {
            weights[tap].value[0] = kernel.at((i / scale - (first + i32(tap))) * squeeze) * squeeze;
            sum += weights[tap].value[0];
        }
        for (u32 tap = 0; tap < count; tap++) {
            const double weight = sum != 0 ? weights[tap].value[0] / sum : 1.0 / count;
            weights[tap] = {weight, weight};
        }
    }
    return true;
}

}  // namespace zor
