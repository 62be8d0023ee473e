// The file that holds a movie, addressed from the movie's first byte.
#pragma once

#include <atomic>

#include "core/profiler.h"

namespace zor::vesk {

class VeskFile {
public:
    struct Operations {
        u32 (*read)(void* handle, void* dest, u32 bytes);  // the bytes read
        bool (*seek)(void* handle, u64 position);
        void (*close)(void* handle);  // null for a handle that stays the caller's
    };

    VeskFile() = default;
    VeskFile(const VeskFile&) = delete;
    ~VeskFile() { close(); }

    // For an installer. The handle stands at position, where the movie starts unless startAt() follows.
    void attach(const Operations& operations, void* handle, u64 position = 0);
    void startAt(u64 position);

    // Takes the place of other, which is left closed.
    void takeOver(VeskFile& other);

    // A read that fails, or follows a seek that failed, is false or short.
    bool readHeader(void* dest, u32 bytes);
    u32 read(void* dest, u32 bytes);
    void seek(u32 offset);

    u32 offset() const { return state_.offset; }

    void close();

private:
    struct State {
        Operations operations;
        void* handle;
        u64 start;
        u32 offset;
        bool isLost;  // a seek failed, so reading would give the wrong bytes
    } state_{};
};

// Opens the file named by source or, with OpenFromHandle, borrows the handle that source is.
bool VeskIOInstallDefault(VeskFile& file, const void* source, u32 flags);

// A profiler zone about the file.
class IoZone : zentrace::Zone {
public:
    IoZone(zentrace::Site& site, zentrace::ZoneFlags flags, const char* what)
        : Zone(site, flags, "%s %s", "Vesk IO", what) {}
};

// A profiler time span. The process has one of each kind open at most, whichever movie began it.
class IoSpan {
public:
    explicit constexpr IoSpan(u32 kind) : kind_(kind) {}

    void begin(const void* owner, const char* text);
    void end(const char* text);

private:
    u32 kind_;
    std::atomic<u32> owner_{0};
};

extern IoSpan activitySpan;
extern IoSpan seekBackSpan;

}  // namespace zor::vesk
