/*
 * Wraps the system's mutexes so that the profiler sees who waits for a lock and who holds it. A
 * lock that does not exist passes as free in each function, so callers need not ask whether it was
 * created. The global locks are in that state until VeskInitGlobals has run.
 */
#include "vesk/movie/locks.h"

#include <utility>

#include "core/profiler.h"
#include "os/once.h"

namespace zor::vesk {

constinit Lock listLock("Vesk list mutex");
constinit Lock globalIoLock("Vesk global IO mutex");
constinit Lock blitLock("Vesk global blit mutex");

bool Lock::create(os::MutexKind kind, const char* listedName) {
    static zentrace::Site site("veskread");
    exists_ = os::MutexCreate(mutex_, kind);
    if (exists_) zentrace::nameLock(site, &mutex_, listedName ? listedName : name_);
    return exists_;
}

void Lock::destroy() {
    if (std::exchange(exists_, false)) os::MutexDestroy(mutex_);
}

void VeskLock(Lock& lock) {
    static zentrace::Site waiting("veskread"), waited("veskread"), taken("veskread");
    if (!lock.exists_) return;
    // Tries without waiting first, so the profiler is told of a wait only when the lock is really
    // taken.
    if (!os::MutexLock(lock.mutex_, 0)) {
        zentrace::beginLockWait(waiting, &lock.mutex_, "Waiting on %s", lock.name_);
        os::MutexLock(lock.mutex_, os::WaitForever);
        zentrace::endLockWait(waited, &lock.mutex_, false);
    }
    zentrace::setLockState(taken, &lock.mutex_, zentrace::LockTaken, "Waiting on %s", lock.name_);
}

bool VeskTryLock(Lock& lock, i32 milliseconds) {
    static zentrace::Site waiting("veskread"), waited("veskread"), taken("veskread");
    // The caller goes on as if it held the lock, and VeskUnlock ignores the same lock later.
    if (!lock.exists_) return true;
    bool isTaken = os::MutexLock(lock.mutex_, 0);
    if (!isTaken && milliseconds != 0) {
        zentrace::beginLockWait(waiting, &lock.mutex_, "Trying to lock %s", lock.name_);
        isTaken = os::MutexLock(lock.mutex_, milliseconds);
        zentrace::endLockWait(waited, &lock.mutex_, !isTaken);
    }
    if (isTaken) zentrace::setLockState(taken, &lock.mutex_, zentrace::LockTaken, "Locked %s", lock.name_);
    return isTaken;
}

void VeskUnlock(Lock& lock) {
    static zentrace::Site site("veskread");
    if (!lock.exists_) return;
    // Reported before the release, so that the next owner cannot report the lock as taken first.
    zentrace::setLockState(site, &lock.mutex_, zentrace::LockReleased, "Unlocking %s", lock.name_);
    os::MutexUnlock(lock.mutex_);
}

void VeskInitGlobals() {
    static constinit os::Once once;
    static constinit Lock soundLock("Vesk global sound mutex");  // listed, but idle: no track is played
    once.run([] {
        listLock.create(os::MutexKernel);
        soundLock.create(os::MutexSpinning);
        globalIoLock.create(os::MutexSpinning, "Vesk global io mutex");
        blitLock.create(os::MutexSpinning);
    });
}

void VeskLockListAnd(Lock& other) {
    // After a failed try the held lock is released and the two change places, so the next round
    // waits for the one that was busy instead of spinning. On return both are held, whichever was
    // taken first.
    for (Lock *first = &listLock, *second = &other;; std::swap(first, second)) {
        VeskLock(*first);
        if (VeskTryLock(*second)) return;
        VeskUnlock(*first);
    }
}

}  // namespace zor::vesk
