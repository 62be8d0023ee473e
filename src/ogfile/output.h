// What the kinds of output share.
#pragma once

#include "core/memory.h"
#include "formats/avi/writing.h"
#include "formats/stills/kit.h"
#include "zorutil/ogfile.h"

namespace zor::ogfile {

struct Output;

// What OGFileCreate was given, beyond that which the record keeps.
struct Request {
    ZorWindow owner;
    const char* name;
    const char* extension;  // within name; its end when there is none
    u32 askFlags;
};

enum class Creation { Done, Failed, Refused };

// A kind of output. When create is called, sizes and rate are sound and the name is in the record.
struct Writer {
    const char* failureText;
    Creation (*create)(Output& og, const Request& request);
    void (*put)(Output& og, const u8* pixels);
    u64 (*close)(Output& og);
};

extern const Writer flicWriter;
extern const Writer aviWriter;
extern const Writer stillWriter;

struct Output : OGFile {
    ~Output() { VicFreeImage(&imageDesc); }

    const Writer* writer;
    RgbPalette palette;      // the latest that the host gave
    Owned<u8[]> frameBlock;  // the AVI's bitmap
    u32 stemLength;          // of name, before the stills' number
    avi::Compression compression;
    Owned<u8[]> joinedSound;  // holds partialSample
    ByteSpan partialSample;
};

// True when the file may be written.
bool mayOverwrite(const char* name, const Request& request);

// Copies the host's frame into rows of the output's depth.
void copyFrame(const Output& og, const u8* pixels, u8* topRow, i32 rowStep);

}  // namespace zor::ogfile
