#include "core/switches.h"

#include <cstring>

#include "core/text.h"

using namespace zor;

namespace {

bool isNoValue(const char* value) {
    return i8(*value) < '0';
}

bool isNumber(const char* value) {
    return isDigit(value[0]) || (value[0] == '-' && isDigit(value[1]));
}

bool isText(const char* value) {
    return !isBlank(*value);
}

// The slash of the first switch with this letter and a value of this shape.
char* findSwitch(char* cmd, char letter, bool (*hasShape)(const char*)) {
    for (char* slash = std::strchr(cmd, '/'); slash; slash = std::strchr(slash + 1, '/')) {
        if (slash[1] && upperCase(slash[1]) == letter && hasShape(slash + 2)) return slash;
    }
    return nullptr;
}

const char* skipDigits(const char* text) {
    while (isDigit(*text)) text++;
    return text;
}

const char* skipWord(const char* text) {
    while (!isBlank(*text) && *text != '/') text++;
    return text;
}

struct TextValue {
    std::string_view text;
    const char* end;  // of the whole switch
};

TextValue quotedValue(const char* quote) {
    const char* closing = quote + 1 + std::strcspn(quote + 1, "\"");
    return {{quote + 1, closing}, *closing ? closing + 1 : closing};
}

// The first character belongs to the value even when it is a slash.
TextValue textValue(const char* value) {
    if (*value == '"') return quotedValue(value);
    const char* end = skipWord(value + 1);
    return {{value, end}, end};
}

// Removes the switches with this letter that start before limit, and returns where limit has moved.
char* removeEarlier(char* cmd, char* limit, char letter) {
    for (char* at = cmd; at < limit;) {
        if (*at != '/' || at + 1 == limit || upperCase(at[1]) != upperCase(letter)) {
            at++;
            continue;
        }
        const char* end = at[2] == '"' ? quotedValue(at + 2).end : skipWord(at + 2);
        if (end > limit) end = limit;  // a quoted value that runs over the cancelling switch
        limit -= end - at;
        cutOut(at, end);
    }
    return limit;
}

}  // namespace

bool zor::getSwitchText(char* cmd, char letter, std::span<char> out) {
    char* slash = findSwitch(cmd, letter, isText);
    out[0] = '\0';
    if (!slash) return false;
    const TextValue value = textValue(slash + 2);
    copyText(out, value.text);
    cutOut(slash, value.end);
    return true;
}

ZOR_API(uint8_t) GetSwitch(char* cmd, char letter) {
    char* slash = findSwitch(cmd, letter, isNoValue);
    if (slash) cutOut(slash, slash + 2);
    return slash != nullptr;
}

std::optional<i32> zor::getSwitchNum(char* cmd, char letter) {
    char* slash = findSwitch(cmd, letter, isNumber);
    if (!slash) return std::nullopt;
    u32 sum = u32(atoU32(slash + 2));
    const char* end = skipDigits(slash + 3);
    for (; *end == '+'; end = skipDigits(end + 1)) sum += u32(atoU32(end + 1));
    cutOut(slash, end);
    return i32(sum);
}

ZOR_API(int32_t) GetSwitchNum(char* cmd, char letter, int32_t defaultValue) {
    return getSwitchNum(cmd, letter).value_or(defaultValue);
}

ZOR_API(int32_t) GetSwitchNumPtr(char* cmd, char letter, int32_t defaultValue) {
    char* slash = findSwitch(cmd, letter, isNumber);
    if (!slash) return defaultValue;
    const i32 value = atoU32(slash + 2);
    cutOut(slash, skipDigits(slash + 3));
    return value;
}

ZOR_API(void)
GetSwitchFractional(char* cmd, char letter, uint32_t* numerator, uint32_t* denominator,
                    uint32_t defaultNumerator, uint32_t defaultDenominator) {
    *numerator = defaultNumerator;
    *denominator = defaultDenominator;
    if (char* slash = findSwitch(cmd, letter, isNumber))
        cutOut(slash, atofr(slash + 2, numerator, denominator));
}

ZOR_API(uint8_t) GetSwitchStr(char* cmd, char letter, char* out, const char* defaultText) {
    if (findSwitch(cmd, letter, isText)) return getSwitchText(cmd, letter, {out, std::strlen(cmd)});
    std::memmove(out, defaultText, std::strlen(defaultText) + 1);
    return 0;
}

ZOR_API(void) RemoveMinusSwitches(char* cmd) {
    for (char* minus = std::strstr(cmd, "/-"); minus; minus = std::strstr(minus, "/-")) {
        if (minus[2] == '\0') {
            *minus = '\0';
            return;
        }
        minus = removeEarlier(cmd, minus, minus[2]);
        cutOut(minus, minus + 3);
    }
}
