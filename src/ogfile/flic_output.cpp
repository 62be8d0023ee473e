#include <algorithm>

#include "core/paths.h"
#include "core/text.h"
#include "ogfile/output.h"
#include "zorutil/flic.h"

namespace zor::ogfile {
namespace {

u32 paddedWidth(const Output& og) {
    return alignUp(og.width, 4);
}

Creation create(Output& og, const Request& request) {
    const u64 frameTime = u64{og.rateDen} * 100000 / og.rateNum;
    if (frameTime > INT32_MAX || std::max(paddedWidth(og), og.height) > UINT16_MAX) return Creation::Failed;
    char fileName[NameSize];
    if (!withDefaultExtension(fileName, og.name, ".flc")) return Creation::Failed;
    if (!mayOverwrite(fileName, request)) return Creation::Refused;

    og.flic = ZorOFlicCreate(og.name, u16(paddedWidth(og)), u16(og.height), -i32(frameTime));
    copyText(og.description, og.name);
    return og.flic ? Creation::Done : Creation::Failed;
}

// Hosts lay a FLIC's rows out at the padded width, back to back, whatever input pitch they gave; the padding
// columns are the host's and are written as they come.
void put(Output& og, const u8* pixels) {
    ZorOFlicPutNext(og.flic, pixels, &og.palette);
    if (og.flic->error) og.error = 1;
    og.bytesWritten = ZorFileSize(og.flic->file);
}

u64 close(Output& og) {
    return ZorOFlicClose(og.flic);
}

}  // namespace

constinit const Writer flicWriter = {"Error creating the output flic.", create, put, close};

}  // namespace zor::ogfile
