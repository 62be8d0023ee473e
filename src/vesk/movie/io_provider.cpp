/*
 * Feeds frames to the decoder from a ring that is filled ahead of it, or straight from the file
 * when there is no ring. readFrame copies what is buffered and fills a slot itself when it runs
 * dry, while idle lets another thread fill in the meantime. Both go through tryToFill, whose lock
 * keeps a fill apart from a restart of the ring. consumed_ and filled_ are offsets in the movie,
 * and the bytes between them are ready to copy. A short read sets failed_, after which no more
 * frames are read.
 */
#include "vesk/movie/io_provider.h"

#include "os/thread.h"
#include "vesk/movie/movie.h"
#include "zorutil/system.h"

namespace zor::vesk {
namespace {

constexpr u32 PageSize = 4096;

constexpr u32 slotStart(u32 offset) {
    return offset - offset % VeskIoProvider::SlotSize;
}

}  // namespace

CheckedSize VeskIoProvider::bufferSize(CheckedSize wanted) {
    // The extra page leaves room for setInfo to start the ring on a page boundary. A wish for 300
    // KB becomes 384 KB plus 4 KB.
    return CheckedSize(std::max(wanted.value(), 2 * SlotSize)).alignedUp(SlotSize) + PageSize;
}

void VeskIoProvider::setInfo(std::span<u8> buffer, const Info& info) {
    info_ = info;
    if (buffer.empty()) return;
    // For an address that ends in 0x010 this skips 4080 bytes, which brings the ring to the next
    // page.
    const u32 toPage = u32(0 - reinterpret_cast<uintptr_t>(buffer.data())) % PageSize;
    ring_ = buffer.subspan(toPage, slotStart(u32(buffer.size()) - toPage));
    restartAt(file.offset());
}

u32 VeskIoProvider::buffered() const {
    const u32 consumed = consumed_;
    // consumed_ can be ahead of filled_ after a seek to the start of a slot, until filling catches
    // up. The maximum makes that 0 instead of a huge unsigned number.
    return std::max<u32>(filled_, consumed) - consumed;
}

// Slots begin on multiples of their size in the movie, unless all that is left fits into one.
void VeskIoProvider::restartAt(u32 offset) {
    origin_ = bytesFrom(offset) <= SlotSize ? offset : slotStart(offset);
    consumed_ = filled_ = firstRead_ = offset;
    fillTarget_ = std::min(bytesFrom(offset), u32(ring_.size()));
}

void VeskIoProvider::moveTo(u32 offset) {
    static zentrace::Site site("veskfile");
    // A ring that holds the whole movie never overwrites what was consumed, so going back as far
    // as firstRead_ needs no seek.
    const u32 oldest = holdsWholeMovie() ? firstRead_ : consumed_.load();
    if (offset < oldest || offset > filled_) {
        // Waits for a running fill, which would otherwise add its bytes to the new filled_.
        const Holding holding(lock);
        const IoZone zone(site, zentrace::ZoneWaiting, "seek to new position");
        const u32 start = holdsWholeMovie() ? slotStart(offset) : offset;
        file.seek(start);
        restartAt(start);
    }
    consumeUpTo(offset);
}

void VeskIoProvider::consumeUpTo(u32 offset) {
    consumed_ = offset;
    if (holdsWholeMovie()) fillTarget_ = info_.movieSize - (offset - origin_);
}

u32 VeskIoProvider::readFrame(u32 frame, u32 offset, u8* dest, u32 bytes) {
    static zentrace::Site site("veskfile");
    if (failed_) return 0;
    if (frame <= 1) {
        seekBackSpan.end("Start of file IO");
        activitySpan.end("Start of file IO");
        activitySpan.begin(this, "Vesk IO active");
    }
    const IoZone zone(site, zentrace::ZoneWorking, "read frame");
    if (!hasRing()) {
        if (offset != file.offset()) file.seek(offset);
        return readFromFile(dest, bytes);
    }

    moveTo(offset);
    u32 copied = 0;
    while (copied < bytes) {
        const u32 index = ringIndex(offset + copied);
        // A copy stops at the end of the ring. In a ring of 256 KB, 20 KB from index 250 KB are
        // copied as 6 KB and then 14 KB.
        const u32 count = std::min({bytes - copied, buffered(), u32(ring_.size()) - index});
        if (count == 0) {
            // Finding the ring full means that another thread has just filled it.
            if (tryToFill() == 0 && buffered() == 0) break;
            continue;
        }
        std::memcpy(dest + copied, &ring_[index], count);
        copied += count;
        // Comes after the copy, because a fill may overwrite bytes once they count as consumed.
        consumeUpTo(offset + copied);
    }
    return copied;
}

i32 VeskIoProvider::idle() {
    return suspended_ ? 0 : tryToFill();
}

i32 VeskIoProvider::tryToFill() {
    if (failed_) return 0;
    if (!VeskTryLock(lock)) {
        if (VeskTryLock(lock, 1)) VeskUnlock(lock);  // gives the holder time to finish
        // Busy is not 0, so readFrame looks at the buffer again instead of giving up.
        return Busy;
    }
    const u32 bytes = fillSlot();
    VeskUnlock(lock);
    return i32(bytes);
}

u32 VeskIoProvider::fillSlot() {
    static zentrace::Site site("veskfile");
    const u32 left = bytesFrom(filled_);
    if (left == 0) seekBackOnce();
    if (left == 0 || ring_.size() - buffered() < SlotSize) {
        // Nothing more fits or is left, so the target drops to what is there now.
        fillTarget_ = buffered();
        return 0;
    }
    const IoZone zone(site, zentrace::ZoneWorking,
                      background ? "doing background read" : "doing foreground read");
    const u32 index = ringIndex(filled_);
    const u32 startTime = ZorTimerRead();
    // Ends at a slot boundary: from index 200 KB, at most 56 KB are read.
    const u32 bytes = readFromFile(&ring_[index], std::min(left, SlotSize - index % SlotSize));
    throttle(bytes, startTime);
    // Raised only after the bytes are in place, since the consumer copies them without the lock.
    filled_ += bytes;
    return bytes;
}

u32 VeskIoProvider::readFromFile(u8* dest, u32 bytes) {
    const u32 count = file.read(dest, bytes);
    if (count != bytes) failed_ = true;
    return count;
}

// Has the drive make its long way back while the last frames of a looping movie still play.
void VeskIoProvider::seekBackOnce() {
    static zentrace::Site site("veskfile");
    // Clearing the flag and testing its old value in one step lets the seek happen once. The file
    // then no longer stands at filled_, but with nothing left to read the next fill comes after a
    // restart, which seeks.
    if (!(ownerFlags_.fetch_and(~OpenLoop) & OpenLoop)) return;
    seekBackSpan.begin(this, "Vesk seek back to start window");
    const IoZone zone(site, zentrace::ZoneWorking, "seek to file start");
    u8 unused[32];
    file.seek(info_.firstFrameOffset - std::min<u32>(info_.firstFrameOffset, sizeof unused));
    readFromFile(unused, sizeof unused);
}

void VeskIoProvider::throttle(u32 bytes, u32 startTime) {
    if (info_.simulatedRate == 0) return;
    timeOwed_ += bytes * 1000 / info_.simulatedRate;
    for (u32 paidUntil = startTime;; os::sleepPunctually(1)) {
        const u32 now = ZorTimerRead();
        // The time of the read itself counts too. At 1000000 bytes per second a full slot owes 131
        // ms, and a slower read leaves a negative balance that shortens later waits.
        timeOwed_ -= now - paidUntil;
        paidUntil = now;
        if (timeOwed_ <= 0) return;
    }
}

bool VeskIoProvider::readAhead(u32 request) {
    if (request & (Suspend | Resume)) {
        const bool suspend = request & Suspend;
        if (suspended_.exchange(suspend) != suspend) {
            const char* const text = suspend ? "Vesk IO suspended" : "Vesk IO resumed";
            activitySpan.end(text);
            activitySpan.begin(this, text);
        }
        if ((request & AtOnce) && suspend) {
            // Taking the lock and dropping it at once returns only when the running read is over.
            const Holding untilReadEnds(lock);
        } else if (request & AtOnce) {
            idle();
        }
    }
    if (!(request & ProbeLock)) return suspended_;
    const bool isFree = VeskTryLock(lock);
    if (isFree) VeskUnlock(lock);
    return isFree;
}

}  // namespace zor::vesk
