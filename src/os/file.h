// The system's files and directories, unbuffered.
#pragma once

#include "os/types.h"

namespace zor::os {

using FileHandle = void*;

inline FileHandle invalidFile() {
    return reinterpret_cast<FileHandle>(~uintptr_t{0});
}

enum class FileMode { Read, ReadWrite, Create, CreateSharedRead };
enum class SeekFrom { Start, Current, End };
enum class FileResult { Done, NotFound, Failed };

constexpr u64 NoPosition = ~u64{0};

// Opens for sequential access; invalidFile() when the system refuses.
FileHandle openFile(const char* name, FileMode mode);
void closeFile(FileHandle file);

// Both return the bytes transferred.
u32 readFile(FileHandle file, void* buffer, u32 count);
u32 writeFile(FileHandle file, const void* buffer, u32 count);

// The new position, or NoPosition.
u64 ZorFileSeek64(SeekFrom method, FileHandle file, u64 distance);

// The size, or NoPosition. The file pointer stays where it is.
u64 fileSize(FileHandle file);

void flushToDisk(FileHandle file);

// Cuts the file at size; the file pointer is then undefined.
bool truncateFile(FileHandle file, u64 size);

// Times count 100 ns since 1601.
u64 lastWriteTime(FileHandle file);
void setFileTimes(FileHandle file, u64 time);

FileResult eraseFile(const char* name);
FileResult renameFile(const char* from, const char* to);

// False when the full path does not fit; out is then undefined.
bool fullPath(const char* path, char* out, u32 size);
bool isDirectory(const char* path);
bool changeDirectory(const char* path);

}  // namespace zor::os
