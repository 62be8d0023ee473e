#pragma once

#include "formats/directshow/com.h"

namespace zor::dshow {

// Where the graph's streaming thread, which pushes samples, meets the reader, which pulls them.
//
// Every condition that either side waits for is changed and tested under the lock; the events only wake the
// other side to look again. So no order of flushing, stopping and the end of the stream can strand a thread.
class HandOff {
public:
    // Filters that deliver neither a sample nor the end for so long are taken to have failed.
    static constexpr DWORD PatienceMs = 20000;

    HandOff();
    HandOff(const HandOff&) = delete;
    ~HandOff();

    bool usable() const { return sampleWanted_ && sampleReady_; }

    // The streaming thread

    enum class Turn { Wanted, Dropped, UpstreamFlush, Stopped };

    Turn awaitRequest();
    void give(IMediaSample* sample);
    void endStream();  // does not count during a flush or after a stop

    // The graph

    FILTER_STATE state();
    void setState(FILTER_STATE state);
    void setUpstreamFlush(bool flushing);

    // The reader

    // Releases the last sample and waits for the next, which is null at the end of the stream.
    HRESULT take(IMediaSample*& sample);

    // While set, the samples of a running graph are dropped. Releases the last sample.
    void setFlushing(bool flushing);

private:
    template <class Change>
    void announce(Change change);

    Lock lock_;
    HANDLE sampleWanted_;
    HANDLE sampleReady_;
    Ref<IMediaSample> heldSample_;
    FILTER_STATE state_ = State_Stopped;
    bool wanted_ = false;
    bool flushing_ = false;
    bool upstreamFlush_ = false;
    bool endOfStream_ = false;
};

}  // namespace zor::dshow
