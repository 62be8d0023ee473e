// ZorFile: the bit stream, alignment and lines.
#include <algorithm>

#include "core/file_mode.h"
#include "os/types.h"

using namespace zor;

namespace {

// Counts beyond 32 start again at 1.
constexpr u32 fieldWidth(u32 count) {
    // Turns 32 into 32, 33 into 1 and 40 into 8. Callers return early for 0, which would come out
    // as 32.
    return (count - 1) % 32 + 1;
}

constexpr u32 lowBits(u32 value, u32 count) {
    return value & ((1u << count) - 1);
}

// Nothing is left of the last byte, so the position is the file's end.
void runDry(ZorFile& file) {
    file.pendingBits = 0;
    file.accumulator = 0;
}

// pendingBits counts the used bits of the byte in accumulator. With 5 used and 6 wanted, its top 3
// come first and 3 more from the next byte, leaving pendingBits at 3. At the file's end the
// missing bits are 0.
u32 getFewBits(ZorFile& file, u32 count) {
    const u32 available = (8 - file.pendingBits) % 8;
    u32 bits = available != 0 ? file.accumulator >> file.pendingBits : 0;
    if (available < count) {
        u8 next = 0;
        if (ZorFileGetNB(&file, &next, 1) == 0) {
            runDry(file);
            return bits;
        }
        file.accumulator = next;
        bits |= u32{next} << available;
    }
    file.pendingBits = (file.pendingBits + count) % 8;
    if (file.pendingBits == 0) file.accumulator = 0;
    return lowBits(bits, count);
}

// Writes up to 8 bits; false when a byte that they completed was not accepted.
bool putFewBits(ZorFile& file, u32 value, u32 count) {
    const u32 held = file.pendingBits;
    // New bits go above the held ones: 5 held and 6 new make 11, of which 8 go out and 3 stay. The
    // mask drops what reading may have left in accumulator.
    const u32 bits = lowBits(value, count) << held | lowBits(file.accumulator, held);
    const bool completesByte = held + count >= 8;
    file.pendingBits = (held + count) % 8;
    file.accumulator = completesByte ? bits >> 8 : bits;
    if (!completesByte) return true;
    if (file.buffer && file.cursor < file.end) {
        file.buffer[file.cursor++] = u8(bits);
        return true;
    }
    const u8 byte = u8(bits);
    return ZorFilePutNB(&file, &byte, 1) == 1;
}

}  // namespace

ZOR_API(uint32_t) ZorFileGet(ZorFile* file, void* buffer, uint32_t count) {
    const u32 done = ZorFileGetNB(file, buffer, count);
    // Looked at only after the read, because a switch from writing clears it.
    const u32 consumed = file->pendingBits;
    if (consumed == 0) return done;
    auto* bytes = static_cast<u8*>(buffer);
    for (u32 i = 0; i < done; i++) {
        const u8 raw = bytes[i];
        bytes[i] = u8(raw << (8 - consumed) | file->accumulator >> consumed);
        file->accumulator = raw;
    }
    if (done < count) {
        bytes[done] = u8(file->accumulator >> consumed);
        runDry(*file);
    }
    return done;
}

ZOR_API(uint32_t) ZorFilePut(ZorFile* file, const void* buffer, uint32_t count) {
    // A partly read byte is given up here, so only bits held from writing reach the loop below.
    if (count != 0 && file->pendingBits != 0) switchToWriting(*file);
    if (file->pendingBits == 0) return ZorFilePutNB(file, buffer, count);
    u32 accepted = 0;
    for (u32 i = 0; i < count; i++) accepted += putFewBits(*file, static_cast<const u8*>(buffer)[i], 8);
    return accepted;
}

ZOR_API(uint32_t) ZorFileGetBits(ZorFile* file, uint32_t count) {
    if (count == 0) return 0;
    switchToReading(*file);
    const u32 width = fieldWidth(count);
    u32 value = 0;
    // Whole bytes land in the low end of value: 13 bits take one byte here, then 5 bits shifted up
    // by 8.
    if (width >= 8) ZorFileGet(file, &value, width / 8);
    if (width % 8 != 0) value |= getFewBits(*file, width % 8) << (width & ~7u);
    return value;
}

// The result is no count: 13 bits of 0x1234 return 0x12, while a width of whole bytes returns
// value unchanged.
ZOR_API(uint32_t) ZorFilePutBits(ZorFile* file, uint32_t value, uint32_t count) {
    if (count == 0) return 0;
    switchToWriting(*file);
    u32 rest = value;
    u32 width = fieldWidth(count);
    for (; width >= 8; width -= 8, rest >>= 8) putFewBits(*file, rest, 8);
    if (width == 0) return value;
    putFewBits(*file, rest, width);
    return rest;
}

ZOR_API(uint64_t) ZorFileBitPos(ZorFile* file) {
    return file->pendingBits;
}

ZOR_API(void) ZorFileByteAlign(ZorFile* file) {
    if (file->writing && file->pendingBits != 0) putFewBits(*file, 0, 8 - file->pendingBits);
    file->pendingBits = 0;
}

// Moves within the file and writes zeros only past its end: unit 16 at position 21 of 26 bytes
// seeks to 26 and adds 6.
ZOR_API(void) ZorFileAlign(ZorFile* file, uint32_t unit) {
    if (unit == 0) return;
    ZorFileByteAlign(file);
    const u64 position = ZorFileGetPos(file);
    if (position % unit == 0) return;
    const u64 target = position + (unit - position % unit);
    const u64 size = ZorFileSize(file);
    ZorFileSetPos(file, std::min(target, size));
    for (u64 at = size; at < target; at++) ZorFilePut8(file, 0);
}

// A line longer than size - 1 goes on in the next call. The file's end gives an empty string just
// as a blank line does, so callers need ZorFileAtEnd to tell them apart.
ZOR_API(char*) ZorFileGetLine(ZorFile* file, char* buffer, uint32_t size) {
    if (size == 0) return buffer;
    u32 length = 0;
    while (length < size - 1 && !ZorFileAtEnd(file) && ZorFileGet(file, buffer + length, 1) == 1) {
        if (buffer[length++] == '\n') break;
    }
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) length--;
    buffer[length] = '\0';
    return buffer;
}
