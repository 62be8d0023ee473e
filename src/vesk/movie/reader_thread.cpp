#include "vesk/movie/reader_thread.h"

#include "os/thread.h"

namespace zor::vesk {
namespace {

// Under the list lock. The thread may use a listed movie without that lock as long as it holds the movie's
// IO lock, which it takes before it lets the list go.
Movie* firstListed;
Movie* currentMovie;  // whose file was read last

// Under the global IO lock.
os::ZorThread thread;
os::Semaphore* wakeUps;  // null while the thread does not run
u32 users;

constinit std::atomic<bool> stopping{false};

enum class Outcome { Idle, Read, Contended };

bool lockForFrameRead(Movie& movie) {
    static zentrace::Site site("veskread");
    const zentrace::Zone zone(site, zentrace::ZoneWaiting, "Waiting for both io mutexes");
    if (!VeskTryLock(movie.priorityLock, 1)) return false;
    if (VeskTryLock(movie.io.lock)) return true;
    VeskUnlock(movie.priorityLock);
    return false;
}

// Does one pending read: the current movie's, or else the first in the list.
Outcome VeskThreadReadFrame() {
    Outcome outcome = Outcome::Idle;
    const auto claim = [&](Movie* movie) {
        if (!movie || !movie->readPending || movie->readError) return false;
        outcome = Outcome::Contended;
        return lockForFrameRead(*movie);
    };
    VeskLock(listLock);
    Movie* movie = currentMovie;
    if (!claim(movie)) {
        for (movie = firstListed; movie && !claim(movie);) movie = movie->nextListed;
    }
    if (movie) currentMovie = movie;
    VeskUnlock(listLock);
    if (!movie) return outcome;

    readPendingFrame(*movie);
    VeskUnlock(movie->priorityLock);
    VeskUnlock(movie->io.lock);
    return Outcome::Read;
}

bool wantsFilling(Movie* movie) {
    return movie && !movie->readError && !movie->closing && !movie->io.readAhead(VeskIoProvider::Query);
}

u32 fillLevel(Movie* movie) {
    if (!wantsFilling(movie)) return FullLevel + 1;
    const u32 buffered = movie->io.buffered();
    const u32 target = movie->io.fillTarget();
    return buffered >= target ? FullLevel : u32(u64{buffered} * FullLevel / target);
}

// Makes the movie with the emptiest ring current, if that is worth it.
bool switchToEmptiest() {
    const Holding holding(listLock);
    Movie* emptiest = nullptr;
    u32 lowest = FullLevel;
    for (Movie* movie = firstListed; movie; movie = movie->nextListed) {
        const u32 level = fillLevel(movie);
        if (movie->readPending || level >= lowest) continue;
        emptiest = movie;
        lowest = level;
    }
    if (!isWorthSwitching(fillLevel(currentMovie), lowest)) return false;
    currentMovie = emptiest;
    return true;
}

// Fills one slot of the current movie's ring; false when nothing was read.
bool VeskThreadIdleRead() {
    VeskLock(listLock);
    Movie* const movie = currentMovie;
    const bool isClaimed = wantsFilling(movie) && !movie->readPending && VeskTryLock(movie->io.lock);
    VeskUnlock(listLock);
    if (!isClaimed) return false;
    const bool hasRead = movie->io.idle() > 0;
    VeskUnlock(movie->io.lock);
    return hasRead;
}

// Frames that are waited for come before any ring. False when there is nothing more to do.
bool work() {
    const Outcome frames = VeskThreadReadFrame();
    if (frames == Outcome::Read) return true;
    const bool hasFilled = VeskThreadIdleRead();
    if (frames == Outcome::Contended) return true;
    return (switchToEmptiest() && VeskThreadIdleRead()) || hasFilled;
}

void awaitWork() {
    static zentrace::Site site("veskread");
    const zentrace::Zone zone(site, zentrace::ZoneIdle, "No IO to do");
    os::semaphoreWait(wakeUps);
}

u32 ZOR_STDCALL VeskIOThreadProc(u32) {
    static zentrace::Site site("veskread");
    zentrace::nameThread(site, "Vesk IO");
    while (!stopping) {
        awaitWork();
        while (work()) continue;
    }
    return 1;
}

void dropSemaphore() {
    os::semaphoreDestroy(wakeUps);
    wakeUps = nullptr;
}

// Adds a user.
bool VeskIOThreadStart() {
    constexpr u32 MostWakeUps = 0x4000;
    const Holding holding(globalIoLock);
    if (!wakeUps) {
        stopping = false;
        wakeUps = os::semaphoreCreate(MostWakeUps);
        if (!wakeUps) return false;
        if (!os::ThreadCreate(thread, VeskIOThreadProc, os::ThreadPriorityFromRelative(1), "Vesk IO")) {
            dropSemaphore();
            return false;
        }
    }
    users++;
    return true;
}

void VeskIOThreadStop() {
    stopping = true;
    os::semaphoreRelease(wakeUps, 1);
    os::ThreadWait(thread);
    dropSemaphore();
}

void VeskListAdd(Movie& movie) {
    const Holding holding(listLock);
    movie.nextListed = firstListed;
    firstListed = &movie;
}

void VeskListRemove(Movie& movie) {
    const Holding holding(listLock);
    Movie** link = &firstListed;
    while (*link != &movie) link = &(*link)->nextListed;
    *link = movie.nextListed;
    if (currentMovie == &movie) currentMovie = nullptr;
}

}  // namespace

bool joinReaderThread(Movie& movie) {
    if (!movie.io.lock.create(os::MutexKernel) || !VeskIOThreadStart()) {
        movie.io.lock.destroy();
        return false;
    }
    movie.usesReaderThread = true;
    VeskListAdd(movie);
    return true;
}

void leaveReaderThread(Movie& movie) {
    VeskListRemove(movie);
    VeskLockListAnd(movie.io.lock);
    VeskUnlock(movie.io.lock);
    VeskUnlock(listLock);
    movie.io.lock.destroy();

    const Holding holding(globalIoLock);
    if (--users == 0 && !(movie.flags & OpenKeepThreads)) {
        VeskIOThreadStop();
    } else {
        VeskIOThreadWake(movie);  // another movie's ring may have been waiting for its turn
    }
}

void VeskIOThreadWake(const Movie& movie) {
    if (movie.usesReaderThread) os::semaphoreRelease(wakeUps, 1);
}

}  // namespace zor::vesk
