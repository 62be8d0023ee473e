// Delivering the sound, and starting it again.
#include "core/message.h"
#include "sfile/convert.h"
#include "sfile/interface.h"
#include "sfile/list.h"
#include "sfile/open.h"

using namespace zor;
using namespace zor::sfile;

ZOR_API(uint32_t) SFileGet(SFile* sound, void* dest, uint32_t bytes) {
    SFileState& state = *recordOf<SFileState>(sound);
    if (state.callback) {
        const u64 percent = state.total != 0 ? scaled(state.total - state.remaining, 100, state.total) : 0;
        report(state.callback, state.inBuffer ? MessageProgress : MessageFirstProgress,
               "Processing sound data (%d%%)...", int(percent));
    }
    if (state.ended) return 0;
    if (state.kind == SFileList) return getFromList(state, dest, bytes);

    // Rounds down to whole frames: with frames of 4 bytes, a request for 10 bytes yields at most
    // 8.
    const u32 frames = convert(state, static_cast<u8*>(dest), bytes / state.outFrameBytes);
    state.outFrames += frames;
    return frames * state.outFrameBytes;
}

ZOR_API(void) SFileReset(SFile* sound) {
    SFileState& state = *recordOf<SFileState>(sound);
    // Drops the unread bytes but keeps the buffer itself for the next refill.
    state.inRead = state.inFill = state.inBuffer;
    state.exhausted = false;
    state.remaining = state.total;
    state.skipBytes = state.selectionSkip;
    state.source->reset(state);
    // Comes after the source's own reset, so that a change it makes to remaining counts. An empty
    // selection ends here, and SFileGet then returns 0 without converting.
    state.ended = state.remaining == 0;
}
