// Bounded text operations, and the character classes of the command line.
#pragma once

#include <span>
#include <string_view>

#include "os/types.h"
#include "zorutil/text.h"

namespace zor {

// Bytes from 0x80 up are blanks too.
constexpr bool isBlank(char c) {
    return i8(c) <= ' ';
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// -1, 0 or 1, with the ASCII letters folded to upper case.
int CompareNoCase(const char* a, const char* b);

// These leave out terminated, cut if need be, and return whether everything fitted.
bool copyText(std::span<char> out, std::string_view text);
bool appendText(std::span<char> out, std::string_view text);

// As copyText for a printf format. Not for 64-bit or floating-point values.
[[gnu::format(printf, 2, 3)]] bool formatText(std::span<char> out, const char* format, ...);

// Removes the characters from first up to last out of the text that holds them.
void cutOut(char* first, const char* last);

}  // namespace zor
