// Each vector kernel against a plain statement of its arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "os/features.h"
#include "vesk/video2/edge_filter.h"
#include "vesk/video2/motion.h"
#include "vesk/video2/prediction.h"
#include "vesk/video2/residual.h"
#include "vesk/video2/smoothing.h"
#include "vesk/video2/tables_smoothing.h"
#include "vesk/video2/transforms.h"

namespace zor::vesk {
namespace {

constexpr int Rounds = 200;
constexpr int Pitch = 32;

// Kernels work in the middle of one of these, and all of it is compared, so a stray write shows.
template <class T>
struct alignas(16) Area : std::array<T, Pitch * Pitch> {
    // Coordinates run from -8 to 23 both ways, which leaves room for filters that read beyond
    // their block. The origin is element 264: on a 16-byte boundary for i16, eight bytes off one
    // for u8.
    T& operator()(int x, int y) { return (*this)[size_t((y + 8) * Pitch + x + 8)]; }
    T* origin() { return &(*this)(0, 0); }
};

u8 clamped(int value) {
    return u8(std::clamp(value, 0, 255));
}

template <class Visit>
void forEach(int width, int height, Visit visit) {
    for (int i = 0; i < width * height; ++i) visit(i % width, i / width);
}

class Vesk2Kernel : public testing::Test {
protected:
    // Both ends are included. The generator starts from the same seed for each test, so a failing
    // round can be repeated.
    int between(int lowest, int highest) { return lowest + int(random_() % u32(highest - lowest + 1)); }

    // Every other area holds only the extremes, which is where sums overflow.
    template <class T = u8>
    Area<T> noise(int lowest = 0, int highest = 255) {
        const bool extremes = between(0, 1);
        Area<T> area;
        for (T& value : area)
            value = T(!extremes ? between(lowest, highest) : between(0, 1) ? lowest : highest);
        return area;
    }

    // Runs a smoothing kernel on flat blocks near and far and on blocks of other kinds. pixel gets the DC
    // values that have a say, by row and column.
    template <class Pixel>
    void expectSmoothing(SmoothKernel kernel, Pixel pixel) {
        for (int round = 0; round < 10 * Rounds; ++round) {
            const int threshold = 8 * between(0, 255), own = between(0, 2047);
            Descriptor blocks[3][3];
            int dc[3][3];
            // The middle row and column come first because a corner that is not kept takes the
            // value of dc[1][x], which must be settled by then.
            for (const int y : {1, 0, 2}) {
                for (const int x : {1, 0, 2}) {
                    const bool isOwn = x == 1 && y == 1, flat = isOwn || between(0, 3) > 0;
                    // One neighbour in eight is placed exactly at the threshold, the case that
                    // random values would seldom hit.
                    const int value = isOwn           ? own
                                      : between(0, 7) ? between(0, 2047)
                                                      : std::min(own + threshold, 2047);
                    blocks[y][x] = flat            ? intraDescriptor(value, 0)
                                   : between(0, 1) ? intraDescriptor(value, 1)
                                                   : 0;
                    // The difference must be below the threshold: with own 100 and threshold 80 a
                    // neighbour of 179 is kept and one of 180 is not. A side that is not kept
                    // counts as own, and a corner as the side block in its column. At threshold 0
                    // nothing is kept and all nine become own.
                    const bool kept = flat && std::abs(value - own) < threshold;
                    dc[y][x] = kept ? value : x != 1 && y != 1 ? dc[1][x] : own;
                }
            }
            Area<u8> actual = {}, expected = {};
            // The kernel gets the middle block of each row, and the blocks to the left and right
            // lie beside it in memory.
            kernel(&blocks[0][1], &blocks[1][1], &blocks[2][1], threshold, {actual.origin(), Pitch});
            forEach(8, 8, [&](int x, int y) { expected(x, y) = clamped(pixel(dc, x, y)); });
            ASSERT_EQ(actual, expected) << "round " << round;
        }
    }

private:
    std::mt19937 random_{1};
};

template <class Sample>
int halfPixel(Sample at) {
    // The weights add up to 16, so a flat 100 gives (100 + 1900 - 400 + 8) >> 4 = 100. The outer
    // and inner pairs are halved separately, and each loses its own low bit. The result can leave
    // the range of a byte: two middle samples of 255 among zeros give 303.
    return (((at(-2) + at(3)) >> 1) + ((19 * (at(0) + at(1))) >> 1) - 2 * (at(-1) + at(2)) + 8) >> 4;
}

TEST_F(Vesk2Kernel, LumaMotion) {
    const bool hasSsse3 = os::featuresInForce() & VeskFeatureSsse3;
    for (int round = 0; round < Rounds; ++round) {
        const int halfX = round / 2 % 2, halfY = round % 2;
        Area<u8> source = noise(), expected = {};
        // Not clamped here: the vertical filter has to see values below 0 and above 255, and only
        // its result is cut to a byte.
        const auto across = [&](int x, int y) {
            return halfX ? halfPixel([&](int i) { return source(x + i, y); }) : source(x, y);
        };
        forEach(16, 16, [&](int x, int y) {
            expected(x, y) =
                clamped(halfY ? halfPixel([&](int i) { return across(x, y + i); }) : across(x, y));
        });
        // The SSSE3 table is run only where the processor features in force allow it. The SSE2 one
        // is tested in any case.
        for (const auto* kernels : {&Vesk2LumaMcKernelsSse2, hasSsse3 ? &Vesk2LumaMcKernelsSsse3 : nullptr}) {
            if (!kernels) continue;
            Area<u8> actual = {};
            (*kernels)[size_t(2 * halfX + halfY)](source.origin(), actual.origin(), Pitch, Pitch);
            ASSERT_EQ(actual, expected) << "round " << round;
        }
    }
}

TEST_F(Vesk2Kernel, ChromaMotion) {
    for (int round = 0; round < Rounds; ++round) {
        const int fx = round / 4 % 4, fy = round % 4;
        Area<u8> source = noise(), expected = {}, actual = {};
        // Quarter steps in each direction, so the weights add up to 16 and no clamp is needed.
        // Samples 10 and 20 at fx 1, fy 0 give (4 * 50 + 8) >> 4 = 13.
        const auto across = [&](int x, int y) { return (4 - fx) * source(x, y) + fx * source(x + 1, y); };
        forEach(8, 8, [&](int x, int y) {
            expected(x, y) = u8(((4 - fy) * across(x, y) + fy * across(x, y + 1) + 8) >> 4);
        });
        Vesk2ChromaMcKernels[size_t(4 * fx + fy)](source.origin(), actual.origin(), Pitch, Pitch);
        ASSERT_EQ(actual, expected) << "round " << round;
    }
}

TEST_F(Vesk2Kernel, BlockSum) {
    for (int round = 0; round < Rounds; ++round) {
        Area<u8> source = noise();
        // Rounds up at each of three levels, so the pairing is part of the result: seven zeros and
        // a one in the last row still average to 1. The eight column averages are then added,
        // which makes 2040 the largest sum.
        const auto average = [](int a, int b) { return (a + b + 1) >> 1; };
        int expected = 0;
        for (int x = 0; x < 8; ++x) {
            const auto pair = [&](int y) { return average(source(x, y), source(x, y + 1)); };
            expected += average(average(pair(0), pair(2)), average(pair(4), pair(6)));
        }
        ASSERT_EQ(Vesk2Average8x8(source.origin(), Pitch), expected);
    }
}

// One line across a boundary; after is its first sample beyond it.
template <class T>
void filterLine(T* after, int step, u32 code) {
    // Bytes are clamped, while 16-bit residual is stored as it comes.
    const auto move = [](T& sample, int by) {
        sample = T(sizeof(T) == 1 ? clamped(sample + by) : sample + by);
    };
    // Taken before any sample moves. The low two bits of the code set how many samples change
    // before the boundary, the next two how many after it. For 10 10 | 20 20 and code 10 the
    // difference of 10 gives outer 1 and inner 3, and so 11 13 | 17 19.
    const int difference = after[0] - after[-step];
    const int outer = (difference + 4) >> 3, inner = (difference + 2) >> 2;
    if (code % 4 >= 2) move(after[-2 * step], outer);
    if (code % 4 >= 1) move(after[-step], inner);
    if (code / 4 >= 1) move(after[0], -inner);
    if (code / 4 >= 2) move(after[step], -outer);
}

TEST_F(Vesk2Kernel, EdgeFilters) {
    for (u32 codes = 0; codes < 256; ++codes) {
        const u32 code = codes % 16;
        Area<u8> pixels = noise(), expected = pixels;
        Vesk2EdgeFilterV(code, pixels.origin(), Pitch);
        for (int y = 0; y < 8; ++y) filterLine(&expected(0, y), 1, code);
        // Works on what the first filter left, so the expected values must be made in the same
        // order. The low four bits of codes serve the left eight columns, the high four the right.
        Vesk2EdgeFilterH(codes, pixels.origin(), Pitch);
        for (int x = 0; x < 16; ++x) filterLine(&expected(x, 0), Pitch, x < 8 ? code : codes / 16);
        ASSERT_EQ(pixels, expected) << "codes " << codes;

        Area<i16> residual = noise<i16>(-512, 511), expectedResidual = residual;
        Vesk2PairFilter(code, residual.origin(), Pitch);
        for (int y = 0; y < 8; ++y) filterLine(&expectedResidual(0, y), 1, code);
        Vesk2PairFilter2(code, residual.origin(), Pitch);
        for (int x = 0; x < 8; ++x) filterLine(&expectedResidual(x, 0), Pitch, code);
        ASSERT_EQ(residual, expectedResidual) << "code " << code;
    }
}

TEST_F(Vesk2Kernel, StoresAndAdditions) {
    static_assert(ResidualPitch == Pitch);
    for (int round = 0; round < Rounds; ++round) {
        Area<u8> pixels = noise(), expected = pixels;
        // Every fourth round takes nearly the whole 16-bit range. The top of 32255 is 32767 - 512,
        // the highest value FloatTransform expects, and adding a pixel of 255 to it still fits 16
        // bits.
        Area<i16> samples = round % 4 ? noise<i16>(-300, 300) : noise<i16>(-32768, 32255);
        Vesk2AddClamped({pixels.origin(), Pitch}, samples.origin());
        forEach(16, 8, [&](int x, int y) { expected(x, y) = clamped(expected(x, y) + samples(x, y)); });

        const int constants[2] = {between(-256, 256), between(-256, 256)};
        addConstants({&pixels(0, 8), Pitch}, constants[0], constants[1]);
        forEach(16, 8,
                [&](int x, int y) { expected(x, y + 8) = clamped(expected(x, y + 8) + constants[x / 8]); });

        // Reads 64 samples packed eight to a row from the start of the area, unlike the addition
        // above, which steps by the pitch from the origin.
        Vesk2StoreClamped({&pixels(0, 16), Pitch}, samples.data());
        forEach(8, 8, [&](int x, int y) { expected(x, y + 16) = clamped(samples[size_t(8 * y + x)]); });
        ASSERT_EQ(pixels, expected) << "round " << round;
    }
}

// Transforms eight values, step apart, in place.
void transformLine(i16* line, int step) {
    const auto x = [=](int i) { return line[i * step]; };
    const int e = x(2) + (x(2) >> 2) + (x(6) >> 1), f = (x(2) >> 1) - (x(6) + (x(6) >> 2));
    const int e0 = x(0) + x(4) + e, e1 = x(0) - x(4) + f, e2 = x(0) - x(4) - f, e3 = x(0) + x(4) - e;
    // These four sums are shifted further down, so they must wrap to 16 bits first: a shift of the
    // wider sum would bring down other bits. The rest can wrap once, when the results are stored.
    const i16 p = i16(x(1) + x(3) + x(5)), q = i16(x(3) - x(5) + x(7));
    const i16 r = i16(x(1) - x(3) - x(5)), t = i16(x(3) - x(5) - x(7));
    const int o0 = (q >> 2) + p + (p >> 2) - (p >> 4), o3 = (p >> 2) - (q + (q >> 2) - (q >> 4));
    const int o1 = r - (r >> 2) - (r >> 4) - t, o2 = t - (t >> 2) - (t >> 4) + r;
    const int y[8] = {e0 + o0, e1 + o2, e2 + o1, e3 + o3, e3 - o3, e2 - o1, e1 - o2, e0 - o0};
    for (int i = 0; i < 8; ++i) line[i * step] = i16(y[i]);
}

void transformLine(float* line, int step) {
    const auto x = [=](int i) { return line[i * step]; };
    const float t10 = x(0) + x(4), t11 = x(0) - x(4), t13 = x(2) + x(6);
    // The order of operations is part of the reference, as float sums depend on it and the results
    // are compared exactly.
    const float t12 = (x(2) - x(6)) * 1.414213562f - t13;
    const float e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
    const float z13 = x(5) + x(3), z10 = x(5) - x(3), z11 = x(1) + x(7), z12 = x(1) - x(7);
    const float t7 = z11 + z13, s11 = (z11 - z13) * 1.414213562f, z5 = (z10 + z12) * 1.847759065f;
    const float s10 = 1.082392200f * z12 - z5, s12 = -2.613125930f * z10 + z5;
    const float t6 = s12 - t7, t5 = s11 - t6, t4 = s10 + t5;
    const float y[8] = {e0 + t7, e1 + t6, e2 + t5, e3 - t4, e3 + t4, e2 - t5, e1 - t6, e0 - t7};
    for (int i = 0; i < 8; ++i) line[i * step] = y[i];
}

template <class T>
void transformBlock(T* block) {
    // Columns first, then rows. Each pass rounds, so the other order would give slightly different
    // values.
    for (int i = 0; i < 8; ++i) transformLine(block + i, 8);
    for (int i = 0; i < 8; ++i) transformLine(block + 8 * i, 1);
}

TEST_F(Vesk2Kernel, IntegerTransforms) {
    for (int round = 0; round < Rounds; ++round) {
        const bool sparse = round % 2;
        // Odd rounds fill only the four by four lowest frequencies, which is all that the sparse
        // kernel is given. In half the rounds the coefficients reach 32767, so that sums wrap.
        const int frequencies = sparse ? 4 : 8, largest = round % 4 < 2 ? 500 : 32767;
        alignas(16) i16 block[64] = {};
        forEach(frequencies, frequencies,
                [&](int b, int a) { block[8 * a + b] = i16(between(-largest, largest)); });
        Area<i16> actual = {}, expected = {};
        (sparse ? Vesk2IdctIntSparse : Vesk2IdctInt)(block, actual.origin(), Pitch);
        transformBlock(block);
        // The coefficients lie transposed, so x picks the row of the block here, while the float
        // transform reads 8 * y + x. A lone first coefficient of 64 comes out as 1 everywhere.
        forEach(8, 8, [&](int x, int y) { expected(x, y) = i16(block[8 * x + y] >> 6); });
        ASSERT_EQ(actual, expected) << "round " << round;
    }
}

TEST_F(Vesk2Kernel, FloatTransform) {
    for (int round = 0; round < 10 * Rounds; ++round) {
        const bool leftHalf = round % 2;
        // The largest coefficient is about 32 or about 3249, and blocks of the second kind can
        // pass the 16-bit limits.
        const float scale = round % 4 < 2 ? 0.0317f : 3.17f;
        alignas(16) float block[64] = {};
        forEach(leftHalf ? 4 : 8, 8,
                [&](int u, int v) { block[8 * v + u] = float(between(-1025, 1025)) * scale; });
        Area<i16> actual = {}, expected = {};
        Vesk2IdctFlt(block, leftHalf, actual.origin(), Pitch);
        transformBlock(block);
        forEach(8, 8, [&](int x, int y) {
            // The upper limit applies before 512 is taken off and the lower one after: 40000
            // becomes 32255, and -40000 becomes -32768. The conversion to int cuts towards zero.
            expected(x, y) = i16(std::max(std::min(int(block[8 * y + x]), 32767) - 512, -32768));
        });
        ASSERT_EQ(actual, expected) << "round " << round;
    }
}

int interpolate(int before, int centre, int after, int k) {
    // The right half is the left one mirrored: k = 5 is k = 2 with the neighbours exchanged. Near
    // is a fraction of 65536, so at k = 0 a neighbour of 200 beside a centre of 100 adds 100 *
    // 0x6800 >> 16 = 40. The far neighbour has no part at k = 0, and its shift there is unused.
    if (k > 3) return interpolate(after, centre, before, 7 - k);
    constexpr int Near[4] = {0x6800, 0x4800, 0x3000, 0x1C00}, FarShift[4] = {0, 7, 5, 4};
    return centre + ((before - centre) * Near[k] >> 16) + (k == 0 ? 0 : (after - centre) >> FarShift[k]);
}

TEST_F(Vesk2Kernel, IntegerSmoothing) {
    expectSmoothing(Vesk2SmoothInt, [](const int dc[3][3], int x, int y) {
        // The 4 rounds the final shift by 3. It is in all three rows, so it cancels in their
        // differences and passes through once: a flat 800 gives 804 >> 3 = 100.
        const auto across = [&](int row) { return interpolate(dc[row][0], dc[row][1], dc[row][2], x) + 4; };
        return interpolate(across(0), across(1), across(2), y) >> 3;
    });
}

TEST_F(Vesk2Kernel, FloatSmoothing) {
    expectSmoothing(Vesk2SmoothFlt, [](const int dc[3][3], int x, int y) {
        // A corner block reaches only five pixels in each direction. The side table holds half of
        // its symmetrical index, and the calls below turn x and y round to serve all four sides
        // from one table.
        const auto corner = [](int i, int j) { return i < 5 && j < 5 ? CornerWeights[i][j] : 0; };
        const auto side = [](int i, int j) { return i < 5 ? SideWeights[i][std::min(j, 7 - j)] : 0; };
        const std::pair<u32, int> terms[9] = {
            {corner(y, x), dc[0][0]},
            {side(x, y), dc[1][0]},
            {side(y, x), dc[0][1]},
            {CentreWeights[std::min(y, 7 - y)][std::min(x, 7 - x)], dc[1][1]},
            {corner(y, 7 - x), dc[0][2]},
            {side(7 - x, y), dc[1][2]},
            {corner(7 - y, x), dc[2][0]},
            {side(7 - y, x), dc[2][1]},
            {corner(7 - y, 7 - x), dc[2][2]}};
        float sum = 0;
        // The weights are stored as the bits of floats. The terms are added in the order listed,
        // since another order could round differently.
        for (const auto& [weight, value] : terms) sum += std::bit_cast<float>(weight) * float(value);
        // Just under a half is added because the conversion to int cuts the fraction off.
        return int(sum + std::bit_cast<float>(0x3EFFFFFD));
    });
}

}  // namespace
}  // namespace zor::vesk
