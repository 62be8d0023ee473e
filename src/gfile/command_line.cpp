/*
 * Reads the switches of a command line into the caller's settings, one letter for each value. A
 * setting whose pointer is null is skipped, and a rate needs both of its pointers. A switch that
 * is not there still writes its default, so the caller's earlier values do not survive.
 */
#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/paths.h"
#include "core/switches.h"
#include "pixels/filters.h"
#include "zorutil/gfile.h"

using namespace zor;

namespace {

// 64 bits wide, so that the multiplications by 1000 and 100000 below cannot overflow.
struct Fraction {
    i64 numerator;
    i64 denominator;
};

// absent stands for both parts: 0 gives 0/0, which callers test for, and 1 gives 1/1. The casts
// bring back the sign that the unsigned outputs hide.
Fraction readFraction(char* cmd, char letter, u32 absent) {
    u32 numerator = 0;
    u32 denominator = 0;
    GetSwitchFractional(cmd, letter, &numerator, &denominator, absent, absent);
    return {i32(numerator), i32(denominator)};
}

template <class Number>
void readNumber(char* cmd, char letter, Number* out, i32 absent = 0) {
    if (out) *out = Number(GetSwitchNum(cmd, letter, absent));
}

// A negative value is a factor, except that -1 keeps the aspect ratio.
void readSize(char* cmd, char letter, i32* spec) {
    if (!spec) return;
    const auto [numerator, denominator] = readFraction(cmd, letter, 0);
    // 0/0 is a missing switch and gives 0. A factor of -0.5 arrives as -1/2 and becomes -500 -
    // 1000 = -1500; -2 becomes -3000. For -1/1 the sum of the parts is 0, so it takes the last
    // branch and stays -1.
    if (denominator == 0) {
        *spec = 0;
    } else if ((numerator < 0 || denominator < 0) && numerator + denominator != 0) {
        // No less than a thousandth: -1000 would mean a thousand times the size.
        *spec = i32(std::clamp<i64>(numerator * 1000 / denominator - 1000, INT32_MIN, -1001));
    } else {
        *spec = i32(numerator / denominator);
    }
}

void readGamma(char* cmd, float* gamma) {
    if (!gamma) return;
    // The result is the inverse of what was typed: 22/10 gives 10/22, about 0.45. A missing switch
    // gives 1.
    const auto [numerator, denominator] = readFraction(cmd, ']', 1);
    *gamma = numerator == 0 ? 1 : float(double(denominator) / double(numerator));
}

// A negative value is the time of a frame: in milliseconds down to -1500, else in hundredths of those.
void readRate(char* cmd, char letter, u32* rateNum, u32* rateDen) {
    if (!rateNum || !rateDen) return;
    auto [numerator, denominator] = readFraction(cmd, letter, 0);
    // Division by zero is avoided here, and a missing switch passes through as 0/0.
    if (const i64 whole = denominator == 0 ? 0 : numerator / denominator; whole < 0) {
        // A time of -40 gives 1000 frames over 40, reduced by the divisor 40 to 25/1. In the finer
        // unit -4000 gives 100000 over 4000, again 25/1.
        const i64 frames = std::abs(denominator) * (whole < -1500 ? 100000 : 1000);
        const i64 divisor = std::gcd(frames, numerator);
        denominator = std::abs(numerator) / divisor;
        numerator = frames / divisor;
        // A time with many decimals can leave a numerator too long for 32 bits; both parts then lose their
        // lowest bits, which keeps the rate.
        while (numerator > UINT32_MAX) {
            numerator >>= 1;
            denominator = std::max<i64>(denominator >> 1, 1);
        }
    }
    *rateNum = u32(numerator);
    *rateDen = u32(denominator);
}

// Each decimal place of /Z chooses something.
u32 formatFlags(u32 code) {
    // GFileHostFlag2 works the other way round: it is set unless the code reaches 20000. So 0 sets
    // it alone, 10000 sets both host flags, 20000 neither and 30000 just GFileHostFlag1.
    u32 flags = code >= 20000 ? 0 : GFileHostFlag2;
    if (code % 20000 >= 10000) flags |= GFileHostFlag1;

    // The thousands digit is cumulative, each step keeping the flags of the ones below. Code 2201
    // keeps alpha and premultiplies, then its rest of 201 picks the box filter and palette mode 1.
    const u32 alpha = code / 1000 % 10;
    if (alpha >= 1) flags |= GFileKeepAlpha;
    if (alpha >= 2) flags |= GFilePremultiply;
    if (alpha >= 3) flags |= GFileFillTransparent;

    code %= 1000;
    if (code >= 200) return flags | GFileBoxFilter | (code % 200 & GFilePaletteModeMask);
    if (code >= 100) return flags | GFileTriangleFilter | ((code - 100) & GFilePaletteModeMask);
    return flags | (code & GFilePaletteModeMask);
}

u32 fieldFlags(u32 mode) {
    u32 flags = mode & DeinterlaceBlend ? GFileBlendFields : 0;
    // The field choice is compared as a whole under its mask, while blending is a bit of its own
    // and can be combined with it.
    if ((mode & DeinterlaceFieldMask) == DeinterlaceKeepField1) flags |= GFileKeepField1;
    if ((mode & DeinterlaceFieldMask) == DeinterlaceKeepField2) flags |= GFileKeepField2;
    return flags;
}

void readFlags(char* cmd, u32* flags) {
    if (!flags) return;
    *flags = formatFlags(u32(GetSwitchNum(cmd, 'Z', 0)));
    *flags |= fieldFlags(u32(GetSwitchNum(cmd, ';', 0)));
}

// A value outside 1 to most is most, and so is one that is not asked for.
u32 readCount(char* cmd, char letter, u32* out, u32 most) {
    if (!out) return most;
    // A negative number turns into a huge unsigned one here and is cut to most.
    const u32 count = u32(GetSwitchNum(cmd, letter, 0));
    return *out = count == 0 ? most : std::min(count, most);
}

void readColorRange(char* cmd, u32* firstColor, u32* colorCount) {
    // For 236 colours 20 entries are unused, so the range starts at 10 by default, in the middle.
    // A larger /I is cut to 20, which keeps the range within 256 entries. Without colorCount the
    // range counts as full and starts at 0.
    const u32 unused = 256 - readCount(cmd, 'Q', colorCount, 256);
    if (firstColor) *firstColor = std::min(u32(GetSwitchNum(cmd, 'I', i32(unused / 2))), unused);
}

}  // namespace

ZOR_API(void)
GFileCommandLine(char* cmd, uint32_t* flags, uint32_t* playRateNum, uint32_t* playRateDen,
                 uint32_t* outRateNum, uint32_t* outRateDen, uint32_t* median, uint32_t* smooth,
                 uint32_t* levels, uint32_t* brightness, float* gamma, uint32_t* black, int32_t* widthSpec,
                 int32_t* heightSpec, int32_t* x, int32_t* y, uint32_t* cropWidth, uint32_t* cropHeight,
                 int32_t* startFrame, int32_t* endFrame, uint32_t* framesPerPalette, uint32_t* firstColor,
                 uint32_t* colorCount, uint32_t* alternateColors, uint8_t* staticColors, uint8_t* ditherMode,
                 char* paletteFile) {
    readNumber(cmd, 'S', startFrame);
    readNumber(cmd, 'E', endFrame);
    readNumber(cmd, 'X', x);
    readNumber(cmd, 'Y', y);
    readNumber(cmd, 'W', cropWidth);
    readNumber(cmd, 'H', cropHeight);
    readSize(cmd, '(', widthSpec);
    readSize(cmd, ')', heightSpec);
    readNumber(cmd, ':', smooth);
    readNumber(cmd, '{', levels);
    readNumber(cmd, '}', black);
    // Brightness is a setting whose neutral value is not 0.
    readNumber(cmd, '[', brightness, 100);
    readNumber(cmd, '~', median);
    readGamma(cmd, gamma);
    readFlags(cmd, flags);
    readColorRange(cmd, firstColor, colorCount);
    readCount(cmd, 'U', framesPerPalette, GFileAllFrames);
    readRate(cmd, 'F', playRateNum, playRateDen);
    readRate(cmd, 'A', outRateNum, outRateDen);
    readNumber(cmd, '$', alternateColors);
    readNumber(cmd, 'T', ditherMode);
    readNumber(cmd, 'D', staticColors);
    // The text cannot be longer than the command line, so the limit is its length plus the
    // terminator, or NameSize if that is less.
    if (paletteFile) getSwitchText(cmd, '&', {paletteFile, std::min<size_t>(std::strlen(cmd) + 1, NameSize)});
}
