/*
 * Compares the first lane of angleOf and logarithmOf with std::atan2 and std::log, over a grid
 * without the origin and over arguments from 0.05 to about 0.5.
 */
#include "audio/four_floats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zor::audio {
namespace {

TEST(FourFloats, AngleAndLogarithmAgreeWithTheCLibrary) {
    for (int x = -20; x <= 20; x++) {
        for (int y = -20; y <= 20; y++) {
            if (x == 0 && y == 0) continue;
            // angleOf takes x before y, unlike std::atan2.
            ASSERT_NEAR(angleOf(all(float(x)), all(float(y)))[0], std::atan2(y, x), 5e-7) << x << ", " << y;
        }
    }
    for (float x = 0.05f; x <= 0.5f; x += 0.001f)
        ASSERT_NEAR(logarithmOf(all(x))[0], std::log(double(x)), 5e-7);
}

}  // namespace
}  // namespace zor::audio
