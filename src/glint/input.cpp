/*
 * Reads a movie's file, directly at first and in whole pages once addRing has succeeded. Every
 * ring read uses up the held bytes before it touches the file, so held_ must match the file
 * position; seek therefore drops it.
 */
#include "glint/input.h"

#include <algorithm>

#include "glint/allocation.h"

namespace zor::glint {

void MovieInput::release() {
    if (owned_) os::closeFile(file_);
    // Forgetting the file lets the destructor call this again after an early release.
    file_ = os::invalidFile();
    owned_ = false;
}

bool MovieInput::addRing() {
    ring_ = allocateArray<u8>(PageSize, BufferTag);
    return ring_ != nullptr;
}

void MovieInput::refill(u32 count) {
    held_ = {ring_.get(), os::readFile(file_, ring_.get(), count)};
}

u32 MovieInput::read(void* buffer, u32 count) {
    if (!ring_) return os::readFile(file_, buffer, count);
    u8* out = static_cast<u8*>(buffer);
    const auto drain = [&](u32 done) {
        const u32 taken = std::min(count - done, u32(held_.size()));
        std::copy_n(held_.data(), taken, out + done);
        held_ = held_.subspan(taken);
        return done + taken;
    };
    // With 1000 bytes held, a read of 10000 takes those, 8192 straight from the file and 808 from
    // a fresh page, which leaves 3288 held.
    u32 done = drain(0);
    if (const u32 pages = (count - done) / PageSize * PageSize; pages != 0) {
        const u32 got = os::readFile(file_, out + done, pages);
        done += got;
        if (got < pages) return done;
    }
    if (done < count) refill(PageSize);
    return drain(done);
}

void MovieInput::seek(u32 position) {
    os::ZorFileSeek64(os::SeekFrom::Start, file_, position);
    held_ = {};
    // Reads up to the next page boundary, so that later reads start on one: position 5000 fetches
    // 3192 bytes.
    if (position % PageSize != 0) refill(PageSize - position % PageSize);
}

}  // namespace zor::glint
