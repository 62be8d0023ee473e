/*
 * Finds the format and the data size of a PCM wave file by walking its chunks in order. The format
 * chunk has to come before the data chunk, because the search runs forward and does not go back.
 */
#include "formats/wav/wav.h"

#include "core/bytes.h"
#include "core/file.h"

namespace zor {
namespace {

struct ChunkHeader {
    u32 id;
    u32 size;
};

struct FormatChunk {
    u16 tag;
    u16 channels;
    u32 rate;
    u32 bytesPerSecond;
    u16 frameBytes;
    u16 bits;
};

constexpr u16 PcmTag = 1;

// Chunks are padded to an even size.
void skipChunk(ZorFile* file, u32 size, u32 alreadyRead) {
    // With size 17 and 16 bytes read, this skips the last byte and one of padding.
    ZorFileSetPos(file, ZorFileGetPos(file) + (size - alreadyRead) + size % 2);
}

// Moves to the contents of the next chunk with this id and returns their size.
std::optional<u32> findChunk(ZorFile* file, u32 id) {
    for (ChunkHeader chunk; readExactly(file, &chunk, sizeof chunk); skipChunk(file, chunk.size, 0)) {
        if (chunk.id == id) return chunk.size;
    }
    return {};
}

}  // namespace

std::optional<WavHeader> readWavHeader(ZorFile* file) {
    u32 riff[3];
    if (!readExactly(file, riff, sizeof riff)) return {};
    if (riff[0] != fourCc("RIFF") || riff[2] != fourCc("WAVE")) return {};

    FormatChunk format;
    // A missing chunk counts as size 0 and so fails the size test below.
    const u32 formatSize = findChunk(file, fourCc("fmt ")).value_or(0);
    if (formatSize < sizeof format || !readExactly(file, &format, sizeof format)) return {};
    if (format.tag != PcmTag) return {};
    // The chunk may be longer than the 16 bytes read; the next search must start at a chunk
    // header.
    skipChunk(file, formatSize, sizeof format);

    const std::optional<u32> dataBytes = findChunk(file, fourCc("data"));
    if (!dataBytes) return {};
    return WavHeader{format.rate, format.bits, format.channels, *dataBytes};
}

}  // namespace zor
