// Paths look as they do under Wine: backslashes, and the root as drive Z:.
#include "os/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "posix/faults.h"

namespace {

constexpr i64 SecondsFrom1601To1970 = 11644473600;
constexpr i64 TicksPerSecond = 10000000;

std::atomic<i64> files;

std::string native(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path.starts_with("Z:") || path.starts_with("z:") ? path.substr(2) : path;
}

int descriptor(zor::os::FileHandle file) {
    return int(reinterpret_cast<intptr_t>(file));
}

zor::os::FileResult resultOf(int status) {
    using zor::os::FileResult;
    return status == 0 ? FileResult::Done : errno == ENOENT ? FileResult::NotFound : FileResult::Failed;
}

}  // namespace

i64 posix::openFiles() {
    return files;
}

namespace zor::os {

FileHandle openFile(const char* name, FileMode mode) {
    const std::string path = native(name);
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return invalidFile();
    const int flags = mode == FileMode::Read        ? O_RDONLY
                      : mode == FileMode::ReadWrite ? O_RDWR
                                                    : O_RDWR | O_CREAT | O_TRUNC;
    const int file = open(path.c_str(), flags, 0666);
    if (file >= 0) files++;
    return reinterpret_cast<FileHandle>(intptr_t{file});
}

void closeFile(FileHandle file) {
    if (close(descriptor(file)) == 0) files--;
}

u32 readFile(FileHandle file, void* buffer, u32 count) {
    if (posix::faults.read.failsNow()) return 0;
    return u32(std::max<ssize_t>(read(descriptor(file), buffer, count), 0));
}

u32 writeFile(FileHandle file, const void* buffer, u32 count) {
    if (posix::faults.write.failsNow()) count /= 2;
    return u32(std::max<ssize_t>(write(descriptor(file), buffer, count), 0));
}

u64 ZorFileSeek64(SeekFrom method, FileHandle file, u64 distance) {
    return u64(lseek(descriptor(file), off_t(distance), int(method)));
}

u64 fileSize(FileHandle file) {
    struct stat status {};
    return fstat(descriptor(file), &status) == 0 ? u64(status.st_size) : NoPosition;
}

void flushToDisk(FileHandle file) {
    fsync(descriptor(file));
}

bool truncateFile(FileHandle file, u64 size) {
    return ftruncate(descriptor(file), off_t(size)) == 0;
}

u64 lastWriteTime(FileHandle file) {
    struct stat status {};
    if (fstat(descriptor(file), &status) != 0) return 0;
    return u64((status.st_mtim.tv_sec + SecondsFrom1601To1970) * TicksPerSecond +
               status.st_mtim.tv_nsec / 100);
}

void setFileTimes(FileHandle file, u64 time) {
    const timespec when{i64(time / TicksPerSecond) - SecondsFrom1601To1970, i64(time % TicksPerSecond) * 100};
    const timespec both[] = {when, when};
    futimens(descriptor(file), both);
}

FileResult eraseFile(const char* name) {
    return resultOf(unlink(native(name).c_str()));
}

FileResult renameFile(const char* from, const char* to) {
    return resultOf(
        renameat2(AT_FDCWD, native(from).c_str(), AT_FDCWD, native(to).c_str(), RENAME_NOREPLACE));
}

bool fullPath(const char* path, char* out, u32 size) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::string full = "Z:" + (*path ? here / native(path) : here).lexically_normal().string();
    std::replace(full.begin(), full.end(), '/', '\\');
    return u32(std::snprintf(out, size, "%s", full.c_str())) < size;
}

bool isDirectory(const char* path) {
    struct stat status {};
    return stat(native(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool changeDirectory(const char* path) {
    return chdir(native(path).c_str()) == 0;
}

}  // namespace zor::os
