/*
 * Reads the movie through a small table of operations, so an installer can supply any source of
 * bytes. Offsets count from the movie's first byte, and the start is added only when seeking. A
 * failed seek makes reads return nothing until a later seek succeeds. The spans at the top show
 * the profiler when the IO is active.
 */
#include "vesk/movie/file.h"

#include <utility>

#include "os/file.h"
#include "vesk/movie/locks.h"
#include "vesk/movie/movie.h"

namespace zor::vesk {

constinit IoSpan activitySpan(fourCc("KSEV"));
constinit IoSpan seekBackSpan(fourCc("TKSV"));

// Without a profiler owner_ stays 0, and end() then does nothing. Otherwise end() rebuilds the
// same id from the kind and the low 32 bits of the address.
void IoSpan::begin(const void* owner, const char* text) {
    static zentrace::Site site("veskfile");
    if (!zentrace::installed) return;
    const u32 address = u32(reinterpret_cast<uintptr_t>(owner));
    owner_ = address;
    zentrace::beginSpan(site, u64{kind_} << 32 | address, text);
}

void IoSpan::end(const char* text) {
    static zentrace::Site site("veskfile");
    if (const u32 address = owner_.exchange(0)) zentrace::endSpan(site, u64{kind_} << 32 | address, text);
}

void VeskFile::attach(const Operations& operations, void* handle, u64 position) {
    state_ = {operations, handle, position, 0, false};
}

void VeskFile::startAt(u64 position) {
    // The new start is stored before seek(0) runs, because seek adds it.
    if (std::exchange(state_.start, position) != position) seek(0);
}

void VeskFile::takeOver(VeskFile& other) {
    // Emptying other keeps its destructor from closing the handle a second time. This file must
    // hold no open handle of its own, as its state is overwritten without a close.
    state_ = std::exchange(other.state_, {});
}

bool VeskFile::readHeader(void* dest, u32 bytes) {
    static zentrace::Site site("veskfile");
    const IoZone zone(site, zentrace::ZoneWaiting, "read header");
    return read(dest, bytes) == bytes;
}

u32 VeskFile::read(void* dest, u32 bytes) {
    const u32 count = state_.isLost ? 0 : state_.operations.read(state_.handle, dest, bytes);
    state_.offset += count;
    return count;
}

void VeskFile::seek(u32 offset) {
    state_.isLost = !state_.operations.seek(state_.handle, state_.start + offset);
    state_.offset = offset;
}

void VeskFile::close() {
    // A null read operation marks a closed file, so closing twice does no harm.
    if (!state_.operations.read) return;
    const Holding holding(globalIoLock);
    activitySpan.end("Vesk IO closed");
    if (state_.operations.close) state_.operations.close(state_.handle);
    state_ = {};
}

bool VeskIOInstallDefault(VeskFile& file, const void* source, u32 flags) {
    const auto seek = [](void* handle, u64 position) {
        return os::ZorFileSeek64(os::SeekFrom::Start, handle, position) == position;
    };
    if (flags & OpenFromHandle) {
        void* const handle = const_cast<void*>(source);
        const u64 position = os::ZorFileSeek64(os::SeekFrom::Current, handle, 0);
        // Where the handle cannot tell its position, the movie is taken to start at 0.
        file.attach({os::readFile, seek, nullptr}, handle, position == os::NoPosition ? 0 : position);
        return true;
    }
    const os::FileHandle handle = os::openFile(static_cast<const char*>(source), os::FileMode::Read);
    if (handle == os::invalidFile()) return false;
    file.attach({os::readFile, seek, os::closeFile}, handle);
    return true;
}

}  // namespace zor::vesk
