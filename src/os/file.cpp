/*
 * Wraps the Win32 file calls in plain types, turning their errors into a short count, NoPosition,
 * a bool or a FileResult. It keeps no state: a handle from openFile belongs to the caller until
 * closeFile.
 */
#include "os/file.h"

#include <windows.h>

namespace zor::os {
namespace {

FileResult resultOf(BOOL succeeded) {
    if (succeeded) return FileResult::Done;
    // A missing directory is a different error code and so counts as Failed.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? FileResult::NotFound : FileResult::Failed;
}

}  // namespace

// Create shuts out other openers until the file is closed, while the other modes let them read.
// Both creating modes empty an existing file.
FileHandle openFile(const char* name, FileMode mode) {
    const bool creates = mode == FileMode::Create || mode == FileMode::CreateSharedRead;
    return CreateFileA(name, mode == FileMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                       mode == FileMode::Create ? 0 : FILE_SHARE_READ, nullptr,
                       creates ? CREATE_ALWAYS : OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

void closeFile(FileHandle file) {
    CloseHandle(file);
}

u32 readFile(FileHandle file, void* buffer, u32 count) {
    DWORD done = 0;
    // A failed read gives 0, just as the end of the file does.
    return ReadFile(file, buffer, count, &done, nullptr) ? done : 0;
}

u32 writeFile(FileHandle file, const void* buffer, u32 count) {
    DWORD done = 0;
    WriteFile(file, buffer, count, &done, nullptr);
    return done;
}

u64 ZorFileSeek64(SeekFrom method, FileHandle file, u64 distance) {
    static_assert(int(SeekFrom::Current) == FILE_CURRENT && int(SeekFrom::End) == FILE_END);
    LARGE_INTEGER position;
    // Distances may be negative in unsigned form: u64(-16) from the end lands 16 bytes before it.
    position.QuadPart = i64(distance);
    return SetFilePointerEx(file, position, &position, DWORD(method)) ? u64(position.QuadPart) : NoPosition;
}

u64 fileSize(FileHandle file) {
    LARGE_INTEGER size;
    return GetFileSizeEx(file, &size) ? u64(size.QuadPart) : NoPosition;
}

void flushToDisk(FileHandle file) {
    FlushFileBuffers(file);
}

// A size beyond the present end makes the file longer.
bool truncateFile(FileHandle file, u64 size) {
    LARGE_INTEGER position;
    position.QuadPart = LONGLONG(size);
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

u64 lastWriteTime(FileHandle file) {
    FILETIME time;
    if (!GetFileTime(file, nullptr, nullptr, &time)) return 0;
    return u64{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

void setFileTimes(FileHandle file, u64 time) {
    const FILETIME all{DWORD(time), DWORD(time >> 32)};
    SetFileTime(file, &all, &all, &all);
}

FileResult eraseFile(const char* name) {
    return resultOf(DeleteFileA(name));
}

FileResult renameFile(const char* from, const char* to) {
    return resultOf(MoveFileA(from, to));
}

bool fullPath(const char* path, char* out, u32 size) {
    const DWORD length = GetFullPathNameA(*path ? path : ".", size, out, nullptr);
    // When the buffer is too small, the system returns the size it needs, terminator included,
    // which is never below size.
    return length != 0 && length < size;
}

bool isDirectory(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool changeDirectory(const char* path) {
    return SetCurrentDirectoryA(path);
}

}  // namespace zor::os
