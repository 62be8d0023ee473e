/*
 * Checks the fast transforms against direct sums over their defining weights. The inverses reuse
 * the forward weights with input and output exchanged.
 */
#include "audio/transforms.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "support/files.h"

namespace zor::audio {
namespace {

using std::numbers::pi;

// The weight of input `in` in output `out`, by the transform's definition.
using Weight = std::function<double(u32 n, u32 out, u32 in)>;

// Element 0 is the constant term and element 1 the alternating one at n / 2; after them come pairs
// of cosine and sine. Reducing modulo n keeps the angle small and exact.
double packedWeight(u32 n, u32 element, u32 j) {
    if (element == 1) return j % 2 ? -1 : 1;
    const double angle = 2 * pi * (j * (element / 2) % n) / n;
    return element % 2 ? std::sin(angle) : std::cos(angle);
}

double dctWeight(u32 n, u32 k, u32 j) {
    return std::cos(pi * (k * (2 * j + 1) % (4 * n)) / (2 * n));
}

void expectDefinition(void (*transform)(u32, float*, float*), u32 longest, const Weight& weight) {
    alignas(16) static float values[4096];
    alignas(16) static float scratch[4096];
    for (u32 n = 16; n <= longest; n *= 2) {
        const test::Bytes input = test::randomBytes(n, n);
        for (u32 i = 0; i < n; i++) values[i] = i8(input[i]);
        transform(n, values, scratch);

        for (u32 out = 0; out < n; out++) {
            // A direct sum is slow, so above 64 only the ends, the middle pair and every (n / 16 +
            // 1)th output are checked, for n = 128 every 9th.
            const bool special = out < 4 || out >= n - 2 || out / 2 == n / 4;
            if (n > 64 && !special && out % (n / 16 + 1) != 0) continue;
            double expected = 0;
            for (u32 in = 0; in < n; in++) expected += i8(input[in]) * weight(n, out, in);
            ASSERT_NEAR(values[out], expected, 1e-4 * std::sqrt(n)) << "output " << out << " of " << n;
        }
    }
}

TEST(AudioTransforms, RealFft) {
    expectDefinition(AceRealFft, 4096, packedWeight);
}

TEST(AudioTransforms, InverseRealFft) {
    expectDefinition(AudioInverseRealFft, 4096, [](u32 n, u32 j, u32 element) {
        // Halving elements 0 and 1 makes this the inverse up to a factor of n / 2.
        return packedWeight(n, element, j) * (element < 2 ? 0.5 : 1);
    });
}

TEST(AudioTransforms, Dct) {
    expectDefinition(AceDct, 2048, dctWeight);
}

TEST(AudioTransforms, InverseDct) {
    // Input 0 is not halved here, so this is the plain transpose of the forward DCT.
    expectDefinition(AudioInverseDct, 2048, [](u32 n, u32 j, u32 k) { return dctWeight(n, k, j); });
}

}  // namespace
}  // namespace zor::audio
