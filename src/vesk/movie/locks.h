// The locks of the movies, whose waits and owners the profiler sees. The list lock comes before any lock of a
// movie, and a movie's priority IO lock before its IO lock.
#pragma once

#include "os/mutex.h"

namespace zor::vesk {

// Recursive. One that was never created counts as always free, which is all that a movie without the reader
// thread needs.
class Lock {
public:
    explicit constexpr Lock(const char* name) : name_(name) {}
    Lock(const Lock&) = delete;

    // The profiler lists the lock under listedName, if that is given.
    bool create(os::MutexKind kind, const char* listedName = nullptr);
    void destroy();

    friend void VeskLock(Lock& lock);
    friend bool VeskTryLock(Lock& lock, i32 milliseconds);
    friend void VeskUnlock(Lock& lock);

private:
    os::ZorMutex mutex_{};
    const char* name_;
    bool exists_ = false;
};

void VeskLock(Lock& lock);
bool VeskTryLock(Lock& lock, i32 milliseconds = 0);
void VeskUnlock(Lock& lock);

class Holding {
public:
    explicit Holding(Lock& lock) : lock_(lock) { VeskLock(lock); }
    ~Holding() { VeskUnlock(lock_); }
    Holding(const Holding&) = delete;

private:
    Lock& lock_;
};

// These exist from the first VeskInitGlobals() on.
extern Lock listLock;      // the movies that the reader thread serves
extern Lock globalIoLock;  // opening and closing files, starting and stopping the reader thread
extern Lock blitLock;

void VeskInitGlobals();

// Takes the list lock and another, and never waits for one while it holds the other.
void VeskLockListAnd(Lock& other);

}  // namespace zor::vesk
