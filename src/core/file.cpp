// ZorFile: opening, bytes and positions. Bits and lines are in file_bits.cpp.
#include "core/file.h"

#include <algorithm>

#include "core/bytes.h"
#include "core/file_mode.h"
#include "core/text.h"
#include "os/file.h"

using namespace zor;

namespace {

constexpr u32 PageSize = 4096;
// All ones exceeds every real size, so the std::max in writeToSystem leaves the marker standing
// until ZorFileSize asks the system.
constexpr u64 UnknownSize = ~u64{0};

// The tags of a file's blocks. Hosts know them from the profiler's report, so they stay fixed whatever the
// lines of this file.
struct FileTags {
    AllocationTag record, buffer;
};
constexpr FileTags ForOpening{{"zorfile", 29}, {"zorfile", 40}};
constexpr FileTags ForCreating{{"zorfile", 76}, {"zorfile", 86}};
constexpr AllocationTag FirstReadBufferTag{"zorfile", 302};
constexpr AllocationTag FirstWriteBufferTag{"zorfile", 478};

// The 4095 spare bytes let buffer start on a page: a raw address of 0x10020 moves up by 4064 to
// 0x11000. rawBuffer keeps the address to free. Too large a capacity becomes all ones, which
// zormalloc refuses.
bool allocateBuffer(ZorFile& file, AllocationTag tag) {
    const CheckedSize bytes = CheckedSize(file.capacity) + (PageSize - 1);
    file.rawBuffer = static_cast<u8*>(zormalloc(bytes.value(), tag.file, tag.line));
    if (!file.rawBuffer) return false;
    file.buffer = file.rawBuffer + (0 - reinterpret_cast<uintptr_t>(file.rawBuffer)) % PageSize;
    return true;
}

// If memory runs out, the file goes on unbuffered for good: with all three fields 0, transfers
// pass straight to the system.
void provideBuffer(ZorFile& file, AllocationTag tag) {
    if (file.buffer || file.capacity == 0 || allocateBuffer(file, tag)) return;
    file.capacity = file.end = file.cursor = 0;
}

ZorFile* openRecord(i32 bufferSize, const char* name, os::FileMode mode) {
    if (!name) return nullptr;
    const bool creates = mode == os::FileMode::Create || mode == os::FileMode::CreateSharedRead;
    const FileTags& tags = creates ? ForCreating : ForOpening;
    Owned<ZorFile> file = allocateRecord<ZorFile>(tags.record);
    if (!file || !copyText(file->name, name)) return nullptr;

    // The sign is dropped and the size raised to a page: -8192 gives 8192, 1024 gives 4096. Only 0
    // allocates at once; if that fails, provideBuffer tries again.
    file->capacity = std::max(bufferSize < 0 ? 0 - u32(bufferSize) : u32(bufferSize), PageSize);
    if (bufferSize == 0) allocateBuffer(*file, tags.buffer);
    file->handle = os::openFile(name, mode);
    if (file->handle == os::invalidFile()) {
        zorfree(file->rawBuffer);
        return nullptr;
    }
    // While reading, cursor == end means that nothing is buffered, so an opened file starts there,
    // at position 0. A created one starts writing into an empty buffer.
    file->end = file->capacity;
    file->cursor = creates ? 0 : file->end;
    file->cachedSize = UnknownSize;
    file->writing = creates;
    return file.release();
}

u32 readFromSystem(ZorFile& file, void* bytes, u32 count) {
    const u32 done = os::readFile(file.handle, bytes, count);
    file.systemPosition += done;
    return done;
}

// A put into the buffer has already reported success when its write fails here, so writeError
// stays set for flushSucceeds to find.
u32 writeToSystem(ZorFile& file, const void* bytes, u32 count) {
    const u32 done = os::writeFile(file.handle, bytes, count);
    if (done < count) file.writeError = 1;
    file.systemPosition += done;
    if (done != 0) file.cachedSize = std::max(file.cachedSize, file.systemPosition);
    return done;
}

void writeBuffer(ZorFile& file) {
    if (file.cursor != 0) writeToSystem(file, file.buffer, file.cursor);
    file.cursor = 0;
}

// The quick path needs no check for a buffer: without one, cursor equals end while reading. Bytes
// missing at the file's end stay 0, so a lone 0x12 reads as 0x0012 in 16 bits.
template <class T>
T getValue(ZorFile& file) {
    T value = 0;
    if (!file.writing && file.pendingBits == 0 && file.end - file.cursor >= sizeof(T)) {
        value = loadLe<T>(file.buffer + file.cursor);
        file.cursor += sizeof(T);
    } else {
        ZorFileGet(&file, &value, sizeof value);
    }
    return value;
}

// Here the buffer must be checked: a created file has room between cursor and end before anything
// is allocated.
template <class T>
T putValue(ZorFile& file, T value) {
    if (file.writing && file.buffer && file.pendingBits == 0 && file.end - file.cursor >= sizeof(T)) {
        storeLe(file.buffer + file.cursor, value);
        file.cursor += sizeof(T);
    } else {
        ZorFilePut(&file, &value, sizeof value);
    }
    return value;
}

}  // namespace

// The position is taken before the flush, which completes a partly written byte and so moves on by
// one; ZorFileSetPos then steps back onto that byte. The flush must come while writing is still
// set, or it would write nothing.
void zor::switchToReading(ZorFile& file) {
    if (!file.writing) return;
    const u64 position = ZorFileGetPos(&file);
    ZorFileFlush(&file, 0);
    file.writing = 0;
    file.cursor = file.end;
    ZorFileSetPos(&file, position);
}

// Reading ahead leaves the system further on than the caller: with 4096 bytes buffered and 100
// used, the seek goes back from 4096 to 100, where the first write belongs.
void zor::switchToWriting(ZorFile& file) {
    if (file.writing) return;
    const u64 position = ZorFileGetPos(&file);
    file.writing = 1;
    file.cursor = 0;
    file.end = file.capacity;
    file.pendingBits = 0;
    ZorFileSetPos(&file, position);
}

ZOR_API(ZorFile*) ZorFileOpen(int32_t bufferSize, const char* name, uint32_t mode) {
    return openRecord(bufferSize, name,
                      mode == ZorFileReadOnly ? os::FileMode::Read : os::FileMode::ReadWrite);
}

ZOR_API(ZorFile*) ZorFileCreate(int32_t bufferSize, const char* name) {
    return openRecord(bufferSize, name, os::FileMode::Create);
}

ZOR_API(ZorFile*) ZorFileCreateWithRead(int32_t bufferSize, const char* name) {
    return openRecord(bufferSize, name, os::FileMode::CreateSharedRead);
}

// The outcome of this last flush is lost with the record, so a caller who needs it asks
// flushSucceeds first.
ZOR_API(void) ZorFileClose(ZorFile* file) {
    if (!file) return;
    ZorFileFlush(file, 0);
    os::closeFile(file->handle);
    zorfree(file->rawBuffer);
    zorfree(file);
}

ZOR_API(void) ZorFileFlush(ZorFile* file, uint32_t toDisk) {
    ZorFileByteAlign(file);
    if (!file->writing || file->cursor == 0) return;
    writeBuffer(*file);
    if (toDisk) os::flushToDisk(file->handle);
}

// Uses up the buffer, then reads a rest of at least end bytes straight into the caller's memory
// and refills for a shorter one. With 10 of 4096 bytes left, a request for 5000 copies 10 and
// reads 4990 directly.
ZOR_API(uint32_t) ZorFileGetNB(ZorFile* file, void* buffer, uint32_t count) {
    if (count == 0) return 0;
    switchToReading(*file);
    provideBuffer(*file, FirstReadBufferTag);
    auto* out = static_cast<u8*>(buffer);
    for (u32 done = 0;;) {
        const u32 buffered = std::min(file->end - file->cursor, count - done);
        if (buffered != 0) std::memcpy(out + done, file->buffer + file->cursor, buffered);
        file->cursor += buffered;
        done += buffered;
        if (done == count) return done;
        if (count - done >= file->end) return done + readFromSystem(*file, out + done, count - done);
        // At the end of the file this sets end to 0, so the next turn reads directly, gets nothing
        // and returns.
        file->end = readFromSystem(*file, file->buffer, file->capacity);
        file->cursor = 0;
    }
}

ZOR_API(uint32_t) ZorFilePutNB(ZorFile* file, const void* buffer, uint32_t count) {
    if (count == 0) return 0;
    provideBuffer(*file, FirstWriteBufferTag);
    if (file->buffer) switchToWriting(*file);
    const auto* in = static_cast<const u8*>(buffer);
    for (u32 done = 0;;) {
        // A begun buffer is topped up first to keep the order; an empty one is passed by when the
        // data exceeds it. At cursor 4000 of 4096, 10000 bytes put 96 into the buffer, write it
        // out and send 9904 directly.
        if (file->cursor < file->end && (file->cursor > 0 || count - done <= file->end)) {
            const u32 fitting = std::min(file->end - file->cursor, count - done);
            std::memcpy(file->buffer + file->cursor, in + done, fitting);
            file->cursor += fitting;
            done += fitting;
        }
        if (done == count) return done;
        writeBuffer(*file);
        if (count - done >= file->end) return done + writeToSystem(*file, in + done, count - done);
    }
}

ZOR_API(uint8_t) ZorFileGet8(ZorFile* file) {
    return getValue<u8>(*file);
}

ZOR_API(uint16_t) ZorFileGet16(ZorFile* file) {
    return getValue<u16>(*file);
}

ZOR_API(uint32_t) ZorFileGet32(ZorFile* file) {
    return getValue<u32>(*file);
}

ZOR_API(uint8_t) ZorFilePut8(ZorFile* file, uint8_t value) {
    return putValue(*file, value);
}

ZOR_API(uint16_t) ZorFilePut16(ZorFile* file, uint16_t value) {
    return putValue(*file, value);
}

ZOR_API(uint32_t) ZorFilePut32(ZorFile* file, uint32_t value) {
    return putValue(*file, value);
}

// While reading, systemPosition lies at the end of the buffered bytes: 8192 - 4096 + 904 is 5000.
// A byte read or written only in part is not counted.
ZOR_API(uint64_t) ZorFileGetPos(ZorFile* file) {
    if (file->writing) return file->systemPosition + file->cursor;
    return file->systemPosition - file->end + file->cursor - (file->pendingBits != 0 ? 1 : 0);
}

ZOR_API(uint64_t) ZorFileSetPos(ZorFile* file, uint64_t position) {
    const u64 before = ZorFileGetPos(file);
    if (position == before) return before;
    ZorFileFlush(file, 0);
    if (ZorFileIsInBuffer(file, position)) {
        // With bytes 4096 to 8191 buffered, position 5000 gives cursor 4096 - 3192 = 904 without a
        // seek.
        file->cursor = file->end - u32(file->systemPosition - position);
    } else {
        if (!file->writing) file->cursor = file->end;
        file->systemPosition = os::ZorFileSeek64(os::SeekFrom::Start, file->handle, position);
    }
    return before;
}

// Bytes still in the write buffer may lie beyond the size the system knows; the position covers
// them.
ZOR_API(uint64_t) ZorFileSize(ZorFile* file) {
    if (file->cachedSize == UnknownSize) file->cachedSize = os::fileSize(file->handle);
    return std::max(file->cachedSize == UnknownSize ? 0 : file->cachedSize, ZorFileGetPos(file));
}

ZOR_API(uint8_t) ZorFileAtEnd(ZorFile* file) {
    return ZorFileGetPos(file) >= ZorFileSize(file);
}

// cursor == end is refused even for bytes just used, because after opening or a switch from
// writing the same state stands over a buffer without file data to read.
ZOR_API(uint8_t) ZorFileIsInBuffer(ZorFile* file, uint64_t position) {
    return !file->writing && file->cursor < file->end && position < file->systemPosition &&
           position >= file->systemPosition - file->end;
}

ZOR_API(char*) ZorFileGetName(ZorFile* file, char* buffer) {
    if (buffer) copyText({buffer, sizeof file->name}, file->name);
    return file->name;
}

ZOR_API(uint32_t) ZorFileGetTime(ZorFile* file) {
    return u32(os::lastWriteTime(file->handle) >> 32);
}

ZOR_API(void) ZorFileSetTime(ZorFile* file, uint32_t time) {
    // Flushed first, since a later write would change the time again.
    ZorFileFlush(file, 0);
    os::setFileTimes(file->handle, u64{time} << 32);
}

static_assert(int(os::FileResult::NotFound) == ZorFileNotFound &&
              int(os::FileResult::Failed) == ZorFileFailed);

ZOR_API(uint32_t) ZorFileErase(const char* name) {
    return u32(os::eraseFile(name));
}

// The new name comes first here, but second in os::renameFile.
ZOR_API(uint32_t) ZorFileRename(const char* newName, const char* oldName) {
    return u32(os::renameFile(oldName, newName));
}

// 0 stands for an empty file as well as for one that cannot be opened.
ZOR_API(uint64_t) zorfilesize(const char* name) {
    const OwnedFile file = openForReading(name);
    return file ? ZorFileSize(file.get()) : 0;
}

ZOR_API(void) LogString(const char* fileName, const char* text) {
    OwnedFile file(ZorFileOpen(1024, fileName, ZorFileReadWrite));
    if (!file) file.reset(ZorFileCreate(1024, fileName));
    if (!file) return;
    // Moving to the end makes this an append; the owner's close then flushes the text.
    ZorFileSetPos(file.get(), ZorFileSize(file.get()));
    ZorFilePut(file.get(), text, u32(std::strlen(text)));
}
