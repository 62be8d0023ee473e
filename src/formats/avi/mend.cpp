#include "formats/avi/mend.h"

#include "core/bytes.h"
#include "core/file.h"

namespace zor::avi {
namespace {

// Offsets within the contents of a stream's header and format chunks.
constexpr u32 HandlerOffset = 4;
constexpr u32 LengthOffset = 32;
constexpr u32 CompressionOffset = 16;

u32 wordAt(ZorFile* file, u64 position) {
    ZorFileSetPos(file, position);
    return ZorFileGet32(file);
}

void setWord(ZorFile* file, u64 position, u32 value) {
    if (wordAt(file, position) == value) return;
    ZorFileSetPos(file, position);
    ZorFilePut32(file, value);
}

}  // namespace

bool mendHeaders(const char* name, u32 soundSamples) {
    const OwnedFile owner(ZorFileOpen(0, name, ZorFileReadWrite));
    ZorFile* const file = owner.get();
    if (!file || wordAt(file, 8) != fourCc("AVI ") || wordAt(file, 20) != fourCc("hdrl")) return false;

    const u64 end = std::min(20 + u64{wordAt(file, 16)}, ZorFileSize(file));
    u64 streamHeader = 0;
    for (u64 chunk = 24; chunk < end;) {
        const u32 id = wordAt(file, chunk);
        const u32 size = id == fourCc("LIST") ? 4 : ZorFileGet32(file);  // a list is entered
        const u64 contents = chunk + 8;
        if (id == fourCc("strh")) streamHeader = contents;
        const u32 type = id == fourCc("strf") ? wordAt(file, streamHeader) : 0;
        if (type == fourCc("auds")) setWord(file, streamHeader + LengthOffset, soundSamples);
        if (type == fourCc("vids") && size > CompressionOffset &&
            wordAt(file, contents + CompressionOffset) == 0) {
            setWord(file, streamHeader + HandlerOffset, fourCc("DIB "));
        }
        chunk = contents + size + size % 2;
    }
    return flushSucceeds(file);
}

}  // namespace zor::avi
