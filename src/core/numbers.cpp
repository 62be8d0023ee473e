// Numbers and frame-rate fractions, from text and to text.
#include <algorithm>
#include <numeric>

#include "core/text.h"

using namespace zor;

namespace {

struct Fraction {
    u32 numerator;
    u32 denominator;
};

Fraction reduced(Fraction value) {
    GCDNums(&value.numerator, &value.denominator);
    return value;
}

// Digits with an optional decimal point. Both parts wrap.
Fraction readDecimal(const char*& text) {
    // "29.97" gives 2997/100, and "2.50" gives 250/100, reduced to 5/2. The 32nd decimal wraps the
    // denominator to 0.
    Fraction value{0, 1};
    for (; isDigit(*text); text++) value.numerator = 10 * value.numerator + u32(*text - '0');
    if (*text == '.') {
        for (text++; isDigit(*text); text++) {
            value = {10 * value.numerator + u32(*text - '0'), 10 * value.denominator};
        }
    }
    return reduced(value);
}

// Returns the address of the terminator.
char* writeDecimal(char* out, u64 value, bool withCommas) {
    char* end = out;
    // Digits come lowest first and are turned round at the end: 1234567 grows as 765,432,1. The
    // test on digits gives the value 0 its one digit.
    for (u32 digits = 0; digits == 0 || value != 0; digits++, value /= 10) {
        if (withCommas && digits != 0 && digits % 3 == 0) *end++ = ',';
        *end++ = char('0' + value % 10);
    }
    std::reverse(out, end);
    *end = '\0';
    return end;
}

char* writeCount(char* out, u32 count, std::string_view unit) {
    out = U32toa(out, count);
    *out++ = ' ';
    out = std::copy(unit.begin(), unit.end(), out);
    if (count != 1) *out++ = 's';
    *out = '\0';
    return out;
}

}  // namespace

// Clamping at each digit keeps the i64 from overflowing: 3000000000 ends as 2147483647. Reading
// stops at the first other character; no digits give 0.
ZOR_API(int32_t) atoU32(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) text++;
    const bool negative = *text == '-';
    if (negative || *text == '+') text++;
    const i64 limit = negative ? -i64{INT32_MIN} : INT32_MAX;
    i64 magnitude = 0;
    for (; isDigit(*text); text++) magnitude = std::min(10 * magnitude + (*text - '0'), limit);
    return i32(negative ? -magnitude : magnitude);
}

// Writes the value as signed: 4294967295 becomes -1. Returns the terminator's address, so that
// writeCount can go on from there, whereas CommaNum returns the start.
ZOR_API(char*) U32toa(char* buffer, uint32_t value) {
    const bool negative = i32(value) < 0;
    if (negative) *buffer++ = '-';
    return writeDecimal(buffer, negative ? 0 - value : value, false);
}

ZOR_API(char*) CommaNum(char* buffer, uint64_t value) {
    writeDecimal(buffer, value, true);
    return buffer;
}

// Shows at most two units and cuts off the rest: 3725000 gives "1 hour 2 minutes", 65999 gives "1
// minute 5 seconds".
ZOR_API(char*) GetElapsedTime(char* buffer, uint32_t milliseconds) {
    const u32 seconds = milliseconds / 1000;
    const u32 minutes = seconds / 60;
    const u32 hours = minutes / 60;
    if (seconds == 0) {
        writeCount(buffer, milliseconds, "millisecond");
        return buffer;
    }
    char* out = buffer;
    if (hours != 0) {
        out = writeCount(out, hours, "hour");
        *out++ = ' ';
        writeCount(out, minutes % 60, "minute");
        return buffer;
    }
    if (minutes != 0) {
        out = writeCount(out, minutes, "minute");
        *out++ = ' ';
    }
    writeCount(out, seconds % 60, "second");
    return buffer;
}

ZOR_API(void) GCDNums(uint32_t* numerator, uint32_t* denominator) {
    // A zero on either side leaves both alone, which also avoids dividing by gcd(0, 0), which is
    // 0.
    if (*numerator == 0 || *denominator == 0) return;
    const u32 divisor = std::gcd(*numerator, *denominator);
    *numerator /= divisor;
    *denominator /= divisor;
}

// A semicolon starts a divisor: "24;1.001" gives 24 * 1000 over 1001, so 24000/1001. A denominator
// of 0, as from "30;0", is raised to 1. Returns where reading stopped.
ZOR_API(char*) atofr(const char* text, uint32_t* numerator, uint32_t* denominator) {
    const bool negative = *text == '-';
    Fraction value{0, 1};
    if (negative || isDigit(*text) || *text == '.') {
        if (negative) text++;
        value = readDecimal(text);
        if (*text == ';' && isDigit(*++text)) {
            const Fraction divisor = readDecimal(text);
            value = reduced({value.numerator * divisor.denominator, value.denominator * divisor.numerator});
        }
    }
    *numerator = negative ? 0 - value.numerator : value.numerator;
    *denominator = std::max(value.denominator, 1u);
    return const_cast<char*>(text);
}

// 40, -25 and -2500 all give 2500: positive speeds divide 100000, negative ones down to -1500 are
// multiplied by -100, and lower ones only change sign. The i64 lets INT32_MIN be negated before
// the clamp.
ZOR_API(int32_t) MakeFrameRate(int32_t speed) {
    if (speed == 0) return 0;
    const i64 rate = speed > 0 ? 100000 / speed : speed >= -1500 ? -100 * speed : -i64{speed};
    return i32(std::clamp<i64>(rate, 5, INT32_MAX));
}
