#include "formats/avi/stream.h"

#include <atomic>

#include "formats/avi/native.h"

namespace zor::avi {

static_assert(sizeof(BitmapHeader) == sizeof(BITMAPINFOHEADER));

void release(Stream* stream) {
    if (stream) AVIStreamRelease(native(stream));
}

void release(File* file) {
    if (file) AVIFileRelease(native(file));
}

}  // namespace zor::avi

ZOR_API(void) ZorAVIInit() {
    // Not an os::Once: after a crash in the call, that would keep every later caller waiting.
    static std::atomic<bool> started{false};
    if (!started.exchange(true)) AVIFileInit();
}
