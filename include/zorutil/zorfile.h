/* The buffered file, with byte, bit and line access. One thread at a time uses a ZorFile.
 * Values are little-endian; bit fields fill each byte from its least significant bit.
 * Reading past the end yields zero bits and bytes. A failed write sets writeError. */
#ifndef ZORUTIL_ZORFILE_H
#define ZORUTIL_ZORFILE_H

#include "base.h"

typedef struct ZorFile {
    void* handle;
    uint32_t writeError; /* 1 once a write fell short; never cleared */
    char name[260];
    uint8_t* rawBuffer;
    uint8_t* buffer;         /* rawBuffer rounded up to a page; null while there is none */
    uint32_t capacity;       /* 0 when the file works unbuffered for want of memory */
    uint32_t end;            /* reading: valid bytes in the buffer; writing: its limit */
    uint32_t cursor;         /* reading: the next unread byte; writing: bytes filled */
    uint64_t systemPosition; /* where the system's file pointer stands */
    uint64_t cachedSize;     /* all ones while not known */
    uint32_t pendingBits;    /* 0 to 7: bits of the accumulator already read, or not yet written */
    uint32_t accumulator;
    uint32_t writing;
} ZorFile;

enum { ZorFileReadOnly = 250, ZorFileReadWrite = 251 };

/* Results of ZorFileErase and ZorFileRename. */
enum { ZorFileDone = 0, ZorFileNotFound = 1, ZorFileFailed = 2 };

/* Opens an existing file, which the caller ends with ZorFileClose; others may read it meanwhile. Any mode but
 * ZorFileReadOnly also allows writing. The buffer holds |bufferSize| bytes, at least 4096. Null when the name
 * is null or has 260 bytes or more, the system refuses, or memory runs out. */
ZOR_API(ZorFile*) ZorFileOpen(int32_t bufferSize, const char* name, uint32_t mode);

/* Creates or empties a file that nobody else can open meanwhile. Otherwise as ZorFileOpen. */
ZOR_API(ZorFile*) ZorFileCreate(int32_t bufferSize, const char* name);

/* As ZorFileCreate, but others may read the file while it is written. */
ZOR_API(ZorFile*) ZorFileCreateWithRead(int32_t bufferSize, const char* name);

/* Flushes, closes and frees the file; null is ignored. To learn whether the last bytes were written,
 * call ZorFileFlush first and read writeError. */
ZOR_API(void) ZorFileClose(ZorFile* file);

/* Aligns to a byte and writes the buffer; with toDisk, written bytes are forced out of the system's cache. */
ZOR_API(void) ZorFileFlush(ZorFile* file, uint32_t toDisk);

/* Read up to count bytes and return how many there were. ZorFileGet continues the bit stream;
 * ZorFileGetNB takes the file's bytes as they are and leaves pending bits alone. */
ZOR_API(uint32_t) ZorFileGet(ZorFile* file, void* buffer, uint32_t count);
ZOR_API(uint32_t) ZorFileGetNB(ZorFile* file, void* buffer, uint32_t count);

/* Read one value, continuing the bit stream. */
ZOR_API(uint8_t) ZorFileGet8(ZorFile* file);
ZOR_API(uint16_t) ZorFileGet16(ZorFile* file);
ZOR_API(uint32_t) ZorFileGet32(ZorFile* file);

/* Write count bytes and return how many were accepted; buffered bytes count even if they fail later.
 * ZorFilePut continues the bit stream; ZorFilePutNB leaves pending bits alone. */
ZOR_API(uint32_t) ZorFilePut(ZorFile* file, const void* buffer, uint32_t count);
ZOR_API(uint32_t) ZorFilePutNB(ZorFile* file, const void* buffer, uint32_t count);

/* Write one value, continuing the bit stream, and return it. */
ZOR_API(uint8_t) ZorFilePut8(ZorFile* file, uint8_t value);
ZOR_API(uint16_t) ZorFilePut16(ZorFile* file, uint16_t value);
ZOR_API(uint32_t) ZorFilePut32(ZorFile* file, uint32_t value);

/* Reads a field of 1 to 32 bits. A count of 0 reads nothing; 33 acts as 1, and so on. */
ZOR_API(uint32_t) ZorFileGetBits(ZorFile* file, uint32_t count);

/* Writes the low count bits of value, count as for ZorFileGetBits. Returns value, shifted down by the
 * field's whole bytes unless it consists of whole bytes. */
ZOR_API(uint32_t) ZorFilePutBits(ZorFile* file, uint32_t value, uint32_t count);

/* The bit position within the current byte, 0 to 7. */
ZOR_API(uint64_t) ZorFileBitPos(ZorFile* file);

/* Completes a partly written byte with zero bits, or drops the rest of a partly read one. */
ZOR_API(void) ZorFileByteAlign(ZorFile* file);

/* Moves on to the next multiple of unit bytes, extending the file with zeros. A unit of 0 does nothing. */
ZOR_API(void) ZorFileAlign(ZorFile* file, uint32_t unit);

/* The position in bytes; a partly read or written byte is not counted. */
ZOR_API(uint64_t) ZorFileGetPos(ZorFile* file);

/* Moves to position and returns the position before the move. */
ZOR_API(uint64_t) ZorFileSetPos(ZorFile* file, uint64_t position);

/* The size in bytes, buffered output included. */
ZOR_API(uint64_t) ZorFileSize(ZorFile* file);

/* 1 at or past the end of the file. */
ZOR_API(uint8_t) ZorFileAtEnd(ZorFile* file);

/* 1 when ZorFileSetPos would reach position without leaving the read buffer. */
ZOR_API(uint8_t) ZorFileIsInBuffer(ZorFile* file, uint64_t position);

/* Reads a line without its line end into buffer and returns buffer. A line of size bytes or more comes in
 * pieces; at the end of the file the text is empty. A size of 0 does nothing. */
ZOR_API(char*) ZorFileGetLine(ZorFile* file, char* buffer, uint32_t size);

/* The name given at the open, owned by the file; also copied to buffer (260 bytes) unless that is null. */
ZOR_API(char*) ZorFileGetName(ZorFile* file, char* buffer);

/* The high 32 bits of the last-write FILETIME; 0 when the system does not tell. */
ZOR_API(uint32_t) ZorFileGetTime(ZorFile* file);

/* Flushes, then sets all three file times to the FILETIME with these high 32 bits. */
ZOR_API(void) ZorFileSetTime(ZorFile* file, uint32_t time);

/* Delete or move a file by name: ZorFileDone, ZorFileNotFound or ZorFileFailed. */
ZOR_API(uint32_t) ZorFileErase(const char* name);
ZOR_API(uint32_t) ZorFileRename(const char* newName, const char* oldName);

/* The size of the named file; 0 when it cannot be opened. */
ZOR_API(uint64_t) zorfilesize(const char* name);

/* Appends text, with no line end, to the named file, creating it if need be. Fails silently. */
ZOR_API(void) LogString(const char* fileName, const char* text);

#endif
