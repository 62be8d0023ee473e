// Reads a movie ahead of its frames, into a ring of 128 KB slots.
//
// One thread at a time consumes (readFrame) while any may fill (idle). Filling and restarting the ring take
// the lock; the consumer copies without it, since each side moves only its own end of the buffered bytes.
#pragma once

#include <algorithm>
#include <span>

#include "core/checked_size.h"
#include "vesk/movie/file.h"
#include "vesk/movie/locks.h"

namespace zor::vesk {

class VeskIoProvider {
public:
    static constexpr u32 SlotSize = 128 << 10;
    static constexpr i32 Busy = -1;

    enum Request : u32 {
        Query = 0,
        Suspend = 1,
        Resume = 2,
        ProbeLock = 1u << 30,
        AtOnce = 1u << 31,  // wait for a running read after suspending; read once after resuming
    };

    struct Info {
        u32 movieSize;
        u32 firstFrameOffset;
        u32 simulatedRate;  // bytes per second; 0 for none
    };

    // ownerFlags is watched for OpenLoop.
    explicit VeskIoProvider(std::atomic<u32>& ownerFlags) : ownerFlags_(ownerFlags) {}

    // The bytes to allocate for a ring that holds the wanted ones.
    static CheckedSize bufferSize(CheckedSize wanted);

    // Installs the ring, once the tables have been read. Without one, frames come straight from the file.
    void setInfo(std::span<u8> buffer, const Info& info);

    // Returns the bytes copied, which fall short only after a read error or at the movie's end.
    u32 readFrame(u32 frame, u32 offset, u8* dest, u32 bytes);

    // Fills one slot. Returns the bytes read, or Busy when another thread holds the lock.
    i32 idle();

    // Stops or resumes reading ahead. Tells whether that is suspended or, with ProbeLock, whether the lock
    // was free.
    bool readAhead(u32 request);

    bool hasFailed() const { return failed_; }
    bool hasRing() const { return !ring_.empty(); }
    u32 buffered() const;
    u32 fillTarget() const { return fillTarget_; }  // what buffered() can be brought up to

    VeskFile file;
    Lock lock{"Vesk instance io mutex"};  // exists only with the reader thread
    std::atomic<bool> background{false};  // the movie's owner is at work on a frame

private:
    bool holdsWholeMovie() const { return ring_.size() >= info_.movieSize; }
    u32 bytesFrom(u32 offset) const { return info_.movieSize - std::min(offset, info_.movieSize); }
    u32 ringIndex(u32 offset) const { return (offset - origin_) % u32(ring_.size()); }

    void restartAt(u32 offset);
    void moveTo(u32 offset);
    void consumeUpTo(u32 offset);
    i32 tryToFill();
    u32 fillSlot();
    u32 readFromFile(u8* dest, u32 bytes);
    void seekBackOnce();
    void throttle(u32 bytes, u32 startTime);

    std::atomic<u32>& ownerFlags_;
    Info info_{};
    std::span<u8> ring_;

    // Offsets in the movie.
    u32 origin_ = 0;     // of the ring's first byte, on its first round
    u32 firstRead_ = 0;  // since the ring was restarted
    std::atomic<u32> consumed_{0};
    std::atomic<u32> filled_{0};

    std::atomic<u32> fillTarget_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> suspended_{false};
    i64 timeOwed_ = 0;  // milliseconds by which reading is ahead of the simulated rate
};

}  // namespace zor::vesk
