#include "core/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zor {

int CompareNoCase(const char* a, const char* b) {
    for (;; a++, b++) {
        const u8 left = u8(upperCase(*a));
        const u8 right = u8(upperCase(*b));
        if (left != right) return left < right ? -1 : 1;
        if (left == 0) return 0;
    }
}

bool copyText(std::span<char> out, std::string_view text) {
    const size_t length = std::min(text.size(), out.size() - 1);
    if (length != 0) std::memmove(out.data(), text.data(), length);
    out[length] = '\0';
    return length == text.size();
}

bool appendText(std::span<char> out, std::string_view text) {
    return copyText(out.subspan(std::strlen(out.data())), text);
}

bool formatText(std::span<char> out, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(out.data(), out.size(), format, arguments);
    va_end(arguments);
    return length >= 0 && size_t(length) < out.size();
}

void cutOut(char* first, const char* last) {
    std::memmove(first, last, std::strlen(last) + 1);
}

}  // namespace zor

using namespace zor;

namespace {

char* skipBlanks(char* text) {
    while (*text && isBlank(*text)) text++;
    return text;
}

void copyPiece(char* out, const char* first, const char* last) {
    *std::copy(first, last, out) = '\0';
}

}  // namespace

ZOR_API(void) TrimL(char* text) {
    cutOut(text, skipBlanks(text));
}

ZOR_API(void) Trim(char* text) {
    TrimL(text);
    char* end = text + std::strlen(text);
    while (end != text && isBlank(end[-1])) end--;
    *end = '\0';
}

ZOR_API(void) TrimAscii(char* text) {
    Trim(text);
}

ZOR_API(void) GetAndRemoveFirst(char* out, char* line) {
    TrimL(line);
    char* end = line;
    while (!isBlank(*end)) end++;
    end = skipBlanks(end);
    if (*end == ',') end++;
    copyPiece(out, line, end);
    Trim(out);
    cutOut(line, skipBlanks(end));
}

ZOR_API(void) GetAndRemoveFirstQuoted(char* out, char* line) {
    TrimL(line);
    if (*line != '"') {
        GetAndRemoveFirst(out, line);
    } else if (const char* closing = std::strchr(line + 1, '"')) {
        copyPiece(out, line + 1, closing);
        cutOut(line, closing + 1);
    } else {
        copyPiece(out, line, line + std::strlen(line));
        *line = '\0';
    }
    Trim(out);
    Trim(line);
}

ZOR_API(void) RemoveQuotes(char* text) {
    Trim(text);
    const size_t length = std::strlen(text);
    if (length < 2 || text[0] != '"' || text[length - 1] != '"') return;
    text[length - 1] = '\0';
    cutOut(text, text + 1);
}

ZOR_API(char*) findchar(const char* text, char character) {
    return const_cast<char*>(std::strchr(text, character));
}
