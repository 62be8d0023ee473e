// The graphics input's record as the library sees it.
#pragma once

#include <algorithm>

#include "core/file.h"
#include "pixels/filters.h"
#include "pixels/scaler.h"
#include "zorutil/gfile.h"

namespace zor::gfile {

struct Source;

struct Size {
    u32 width;
    u32 height;

    bool operator==(const Size&) const = default;
};

// The filter arguments of GFileGet; by default none does anything.
struct Filters {
    u32 median = 0;
    u32 smooth = 0;
    ToneSettings tone;

    static Filters of(u32 median, u32 smooth, u32 levels, u32 brightness, float gamma, u32 black) {
        return {median, smooth, {gamma, black, std::min(levels, 128u), brightness}};
    }
};

// The public fields point at what the members here own.
struct Record : GFile {
    ~Record();

    const Source* source;  // null until one has opened
    u32 flags;             // as given to the open
    u32 nesting;           // how many lists lie above this record
    u32 entriesOpened;     // by the open of a list, at any depth
    u32 listsOpened;       // those of them that are lists
    u32 framesLeftOut;     // output frames that the list above has passed over

    Filters filters;    // of the read in hand
    FrameView frame;    // the current frame, whole
    FrameView visible;  // what the output shows of it; empty while a frame is missing
    bool frameMissing;  // the last read gave no frame, so the output stays as it is

    Owned<u8[]> picture;  // what the source decodes into
    Owned<u32[]> work[2];
    Owned<Scaler> scalers[2];
    Owned<u8[]> output;
    Owned<u8[]> remap;
    Owned<u16[]> cache;
    OwnedFile file;  // of a list or of raw frames
    Owned<Record> entry;
    Owned<Record> analysis;
};

// Gives owner a new block, or none, and shows it in the public field. False for none.
template <class Owner, class Field>
bool hold(Owner& owner, Field*& field, std::type_identity_t<Owner> block) {
    owner = std::move(block);
    field = reinterpret_cast<Field*>(owner.get());
    return field != nullptr;
}

inline u32 bytesPerPixel(const GFile& gf) {
    return gf.trueColour ? 4 : 1;
}

CheckedSize outputBytes(const GFile& gf);

// Makes sure of a zero-filled outBuffer, and from then on counts outPitch in bytes.
[[nodiscard]] bool GFileAllocOutput(Record& gf);

// Releases remapTable and colorCache, so that the next frame that needs one has it built anew.
void dropTables(Record& gf);

}  // namespace zor::gfile
