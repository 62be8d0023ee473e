/*
 * Passes one sample at a time from the streaming thread to the reader. take raises wanted_,
 * awaitRequest sees it and returns Wanted, and give stores the sample and wakes take. State
 * changes, flushes and the end of the stream go through announce, which wakes both sides to test
 * their conditions again.
 */
#include "formats/directshow/hand_off.h"

#include <mutex>

namespace zor::dshow {

// Both events reset themselves and start unset. One that is set between a test and the wait stays
// set, so that wake-up is not lost.
HandOff::HandOff()
    : sampleWanted_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      sampleReady_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

HandOff::~HandOff() {
    if (sampleWanted_) CloseHandle(sampleWanted_);
    if (sampleReady_) CloseHandle(sampleReady_);
}

// Makes a change that may end either side's wait.
template <class Change>
void HandOff::announce(Change change) {
    const std::lock_guard locked(lock_);
    change();
    SetEvent(sampleWanted_);
    SetEvent(sampleReady_);
}

HandOff::Turn HandOff::awaitRequest() {
    // The wait is the loop's step, so the conditions are tested before the first wait, and the
    // guard has released the lock by the time the thread sleeps.
    for (;; WaitForSingleObject(sampleWanted_, INFINITE)) {
        const std::lock_guard locked(lock_);
        if (state_ == State_Stopped) return Turn::Stopped;
        if (upstreamFlush_) return Turn::UpstreamFlush;
        // A paused graph keeps its sample even while the reader flushes: it is the first after a seek.
        if (state_ == State_Running && flushing_) return Turn::Dropped;
        if (state_ == State_Running && wanted_) return Turn::Wanted;
    }
}

void HandOff::give(IMediaSample* sample) {
    const std::lock_guard locked(lock_);
    // The reader may have given up since awaitRequest returned, and then the sample is ignored.
    // Clearing the flag makes one request good for one sample.
    if (!std::exchange(wanted_, false)) return;
    heldSample_ = Ref<IMediaSample>::to(sample);
    SetEvent(sampleReady_);
}

void HandOff::endStream() {
    announce([&] { endOfStream_ = state_ != State_Stopped && !upstreamFlush_; });
}

FILTER_STATE HandOff::state() {
    const std::lock_guard locked(lock_);
    return state_;
}

// Running does not clear the end: a stream can reach it while the graph is still paused.
void HandOff::setState(FILTER_STATE state) {
    announce([&] {
        state_ = state;
        // Pausing and running keep the held sample and the end mark; only a stop discards them.
        if (state != State_Stopped) return;
        heldSample_.reset();
        endOfStream_ = upstreamFlush_ = false;
    });
}

void HandOff::setUpstreamFlush(bool flushing) {
    announce([&] {
        upstreamFlush_ = flushing;
        endOfStream_ = false;
    });
}

HRESULT HandOff::take(IMediaSample*& sample) {
    const std::lock_guard locked(lock_);
    heldSample_.reset();
    wanted_ = true;
    SetEvent(sampleWanted_);
    bool patient = true;
    while (patient && !heldSample_ && !endOfStream_ && state_ != State_Stopped) {
        // The lock must be free during the wait, or give could not store a sample. A wake-up may
        // be left over from an earlier change, so the loop tests again, and each wait has the full
        // PatienceMs.
        lock_.unlock();
        patient = WaitForSingleObject(sampleReady_, PatienceMs) == WAIT_OBJECT_0;
        lock_.lock();
    }
    wanted_ = false;
    // The pointer is lent: heldSample_ keeps the reference until the next take, flush or stop. A
    // sample that arrived just as patience ran out still counts.
    sample = heldSample_.get();
    if (sample || endOfStream_) return S_OK;
    return patient ? VFW_E_WRONG_STATE : VFW_E_TIMEOUT;
}

void HandOff::setFlushing(bool flushing) {
    announce([&] {
        flushing_ = flushing;
        if (flushing) heldSample_.reset();
    });
}

}  // namespace zor::dshow
