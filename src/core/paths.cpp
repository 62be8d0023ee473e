#include "core/paths.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"
#include "os/file.h"

namespace zor {
namespace {

using PathBuffer = char[ZorPathSize];

void store(char* path, const PathBuffer& from) {
    std::memcpy(path, from, std::strlen(from) + 1);
}

bool lacksBackslash(std::string_view path) {
    return !path.empty() && path.back() != ':' && path.back() != '\\';
}

// The full path of a directory: without a final backslash, except at the root of a drive.
bool fullDirectoryPath(const char* path, PathBuffer& full) {
    PathBuffer pattern;
    if (!formatText(pattern, "%s%s*", path, lacksBackslash(path) ? "\\" : "")) return false;
    if (!os::fullPath(pattern, full, ZorPathSize)) return false;
    const size_t length = std::strlen(full);
    full[length - (length > 4 ? 2 : 1)] = '\0';
    return true;
}

}  // namespace

bool extensionIs(const char* name, const char* extension) {
    // Blanks at the end count for as little as they do in GetFilePieces.
    char trimmed[NameSize];
    const char* dot = HasExtension(name);
    if (!dot || !copyText(trimmed, dot)) return false;
    Trim(trimmed);
    return CompareNoCase(trimmed, extension) == 0;
}

bool withDefaultExtension(std::span<char> out, const char* name, const char* extension) {
    return copyText(out, name) && (HasExtension(name) || appendText(out, extension));
}

bool GFileFormatSequenceName(std::span<char> out, const char* pattern, u32 number) {
    if (!copyText(out, pattern)) return false;
    const size_t length = std::strlen(out.data());
    char* firstMark = nullptr;
    for (size_t i = length; i-- > 0;) {
        if (out[i] != '?') continue;
        out[i] = char('0' + number % 10);
        number /= 10;
        firstMark = &out[i];
    }
    if (!firstMark || number == 0) return true;

    char digits[12];
    const size_t extra = size_t(U32toa(digits, number) - digits);
    if (length + extra >= out.size()) return false;
    std::memmove(firstMark + extra, firstMark, std::strlen(firstMark) + 1);
    std::memcpy(firstMark, digits, extra);
    return true;
}

}  // namespace zor

using namespace zor;

ZOR_API(void) AddBackslash(char* path) {
    Trim(path);
    if (lacksBackslash(path)) std::memcpy(path + std::strlen(path), "\\", 2);
}

ZOR_API(char*) HasExtension(const char* path) {
    const size_t at = std::string_view(path).find_last_of(".:\\");
    return at != std::string_view::npos && path[at] == '.' ? const_cast<char*>(path + at) : nullptr;
}

ZOR_API(void) ExpandFileName(char* path) {
    PathBuffer full;
    if (os::fullPath(path, full, ZorPathSize)) store(path, full);
}

ZOR_API(uint8_t) IsDirectory(char* path, uint8_t stay) {
    Trim(path);
    PathBuffer full;
    if (!fullDirectoryPath(path, full)) return 0;
    store(path, full);
    return stay ? os::changeDirectory(full) : os::isDirectory(full);
}

ZOR_API(int32_t) GetDrive(char* path) {
    ExpandFileName(path);
    return upperCase(path[0]);
}

ZOR_API(void) GetFilePieces(char* path, uint8_t drive, uint8_t dir, uint8_t name, uint8_t ext) {
    Trim(path);
    char full[ZorPathSize + 1];
    if (*path == '\0' || !os::fullPath(path, full, ZorPathSize)) return;
    if (IsDirectory(full, 0)) AddBackslash(full);

    const std::string_view whole = full;
    const size_t driveEnd = whole.size() >= 2 && whole[1] == ':' ? 2 : 0;
    const size_t dirEnd = std::max(driveEnd, whole.find_last_of("\\/") + 1);
    const size_t dot = whole.rfind('.');
    const size_t nameEnd = dot != std::string_view::npos && dot >= dirEnd ? dot : whole.size();

    PathBuffer pieces = "";
    const auto add = [&](bool wanted, size_t first, size_t last) {
        return !wanted || appendText(pieces, {full + first, full + last});
    };
    if (add(drive, 0, driveEnd) && add(dir, driveEnd, dirEnd) && add(name, dirEnd, nameEnd) &&
        add(ext, nameEnd, whole.size())) {
        store(path, pieces);
    }
}

ZOR_API(char*) GetTempName(char* out, const char* directory, const char* prefix, uint32_t number) {
    char name[] = "AAAAAAAA.AAA";
    for (u32 i = 0; i < 8; i++) name[i] = char('A' + (number >> 4 * i & 15));
    std::copy_n(prefix, std::min<size_t>(std::strlen(prefix), 8), name);
    const size_t length = std::strlen(directory);
    std::memmove(out, directory, length + 1);
    std::memcpy(out + length, name, sizeof name);
    return out;
}
