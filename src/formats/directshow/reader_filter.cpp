/*
 * Implements the renderer at the end of the graph, together with the interface through which the
 * reader pulls samples from it. The graph's state changes go straight to the hand-off, which the
 * filter shares with its single input pin, and GetNextSample waits there for what the streaming
 * thread delivers. Seeking is left to a system object that is created when its interfaces are
 * first asked for. Reference counting decides the filter's life, and the pin and hand-off live
 * inside it.
 */
#include "formats/directshow/reader_filter.h"

#include <atomic>
#include <cwchar>
#include <mutex>

#include "formats/directshow/enumerators.h"
#include "formats/directshow/reader_pin.h"

namespace zor::dshow {
namespace {

class MediaReaderFilter final : public IBaseFilter, public IMediaReaderPull {
public:
    bool usable() const { return handOff_.usable(); }

    // IUnknown

    STDMETHODIMP QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The class has two interface bases, each with its own IUnknown. Answering through
        // IBaseFilter each time gives the one IUnknown pointer by which COM compares objects.
        if (id == IID_IUnknown || id == IID_IPersist || id == IID_IMediaFilter || id == IID_IBaseFilter) {
            return handOut<IBaseFilter>(this, out);
        }
        if (id == MediaReaderPullId) return handOut<IMediaReaderPull>(this, out);
        if (id != IID_IMediaSeeking && id != IID_IMediaPosition) return E_NOINTERFACE;
        // Asks the inner object itself, whose own QueryInterface finds the seeking interfaces; the
        // pointers it gives out count their references on this filter.
        return makeSeeking() ? seeking_->QueryInterface(id, out) : E_NOINTERFACE;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }

    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left != 0) return left;
        // Such a pair then counts 1, 2, 1. From 0 it would come back to 0 and destroy the filter a
        // second time.
        references_ = 1;  // an aggregated object may take and drop a reference while it goes
        Owned<MediaReaderFilter> last(this);
        return 0;
    }

    // IBaseFilter

    STDMETHODIMP GetClassID(CLSID* id) override { return answer(id, MediaReaderFilterId); }
    STDMETHODIMP Stop() override { return enter(State_Stopped); }
    STDMETHODIMP Pause() override { return enter(State_Paused); }
    STDMETHODIMP Run(REFERENCE_TIME) override { return enter(State_Running); }
    STDMETHODIMP GetState(DWORD, FILTER_STATE* state) override { return answer(state, handOff_.state()); }
    STDMETHODIMP EnumPins(IEnumPins** pins) override { return enumerateOnePin(&pin_, pins); }
    STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

    // Samples go when the reader asks, so a clock is of no use.
    STDMETHODIMP SetSyncSource(IReferenceClock*) override { return S_OK; }
    STDMETHODIMP GetSyncSource(IReferenceClock** clock) override { return answer(clock, nullptr); }

    STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override {
        if (!id || !pin) return E_POINTER;
        *pin = nullptr;
        if (std::wcscmp(id, MediaReaderPin::Name) != 0) return VFW_E_NOT_FOUND;
        return handOut<IPin>(&pin_, reinterpret_cast<void**>(pin));
    }

    STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override {
        const std::lock_guard locked(lock_);
        // The caller gets a reference to the graph and must release it. None is taken when info is
        // null, since answer then fails and nobody would release it.
        if (info && membership_.pGraph) membership_.pGraph->AddRef();
        return answer(info, membership_);
    }

    STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override {
        const std::lock_guard locked(lock_);
        // Replaces the name and the graph together, so leaving, with a null graph, also wipes the
        // old name.
        membership_ = {{}, graph};
        if (name) lstrcpynW(membership_.achName, name, MAX_FILTER_NAME);
        return S_OK;
    }

    // IMediaReaderPull

    STDMETHODIMP AddAcceptedType(const AM_MEDIA_TYPE* type) override {
        return type ? pin_.addAcceptedType(*type) : E_POINTER;
    }

    STDMETHODIMP GetConnectedType(AM_MEDIA_TYPE* type) override {
        if (type) pin_.takeTypeChange();
        return pin_.ConnectionMediaType(type);
    }

    STDMETHODIMP GetNextSample(BYTE** data, LONG* length, BOOL* changed, LONGLONG* start,
                               LONGLONG* end) override {
        if (!data || !length || !changed || !start || !end) return E_POINTER;
        *data = nullptr;
        *start = *end = *length = *changed = 0;
        IMediaSample* sample = nullptr;
        const HRESULT result = handOff_.take(sample);
        // At the end of the stream result is S_OK and data stays null, which is how
        // Graph::nextSample recognises it. A timeout or a stop comes back as a failure code.
        if (!sample) return result;

        // The length is held between 0 and the buffer's size: 5000 bytes claimed in a buffer of
        // 4096 become 4096, and a negative length becomes 0.
        if (SUCCEEDED(sample->GetPointer(data)) && *data) {
            *length = std::max<LONG>(std::min(sample->GetActualDataLength(), sample->GetSize()), 0);
        }
        *changed = pin_.takeTypeChange();
        // A sample without a time counts as lying at the start of its segment.
        if (FAILED(sample->GetTime(start, end))) *start = *end = 0;
        LONGLONG segmentStart, segmentStop;
        // Sample times are relative to the segment: with a segment start of 30,000,000, a sample
        // stamped 400,000 is reported at 30,400,000. The sums are unsigned because signed overflow
        // would be undefined.
        pin_.segment(segmentStart, segmentStop);
        *start = LONGLONG(u64(*start) + u64(segmentStart));
        *end = LONGLONG(u64(*end) + u64(segmentStart));
        return S_OK;
    }

    STDMETHODIMP GetSegment(LONGLONG* start, LONGLONG* stop) override {
        if (!start || !stop) return E_POINTER;
        pin_.segment(*start, *stop);
        return S_OK;
    }

    STDMETHODIMP SetFlushing(BOOL flushing) override {
        handOff_.setFlushing(flushing);
        return S_OK;
    }

private:
    // type_identity_t keeps value out of the deduction, so T comes from out alone and a plain
    // nullptr converts to it.
    template <class T>
    static HRESULT answer(T* out, const std::type_identity_t<T>& value) {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
    }

    // A state change is complete at once. Pause does not wait for a first sample, so GetState can
    // ignore its timeout.
    HRESULT enter(FILTER_STATE state) {
        handOff_.setState(state);
        return S_OK;
    }

    // A graph seeks through its renderers. The system has an object that passes those calls upstream.
    bool makeSeeking() {
        // The lock keeps two threads that ask at the same time from creating two objects.
        const std::lock_guard locked(lock_);
        if (seeking_) return true;
        Ref<IUnknown> inner;
        Ref<ISeekingPassThru> setUp;
        // The filter is passed as the outer object, and aggregation requires that IUnknown be
        // asked for at creation. setUp counts on the filter, and its reference goes when this
        // method returns.
        if (!inner.create(CLSID_SeekingPassThru, IID_IUnknown, static_cast<IBaseFilter*>(this)) ||
            !setUp.query(inner.get(), IID_ISeekingPassThru) || FAILED(setUp->Init(FALSE, &pin_))) {
            return false;
        }
        // Stored only after Init has succeeded, so a failure leaves seeking_ null and the next
        // query tries again.
        seeking_ = std::move(inner);
        return true;
    }

    std::atomic<ULONG> references_{1};
    HandOff handOff_;
    // Declared after handOff_, which it uses, so it is built later and destroyed earlier.
    MediaReaderPin pin_{*this, handOff_};

    Lock lock_;                 // of all below
    FILTER_INFO membership_{};  // with no reference to the graph, which owns the filter
    // Being the last member, it is destroyed first, while the pin it was set up with still exists.
    Ref<IUnknown> seeking_;
};

}  // namespace

HRESULT CreateMediaReaderFilter(u32 count, const AM_MEDIA_TYPE* types, IBaseFilter** filter) {
    *filter = nullptr;
    // The filter starts with one reference. An early return destroys it through created; on
    // success release passes that reference to the caller.
    Owned<MediaReaderFilter> created = allocateRecord<MediaReaderFilter>(Tag);
    if (!created || !created->usable()) return E_OUTOFMEMORY;
    for (u32 i = 0; i < count; i++) {
        if (const HRESULT result = created->AddAcceptedType(&types[i]); FAILED(result)) return result;
    }
    *filter = created.release();
    return S_OK;
}

}  // namespace zor::dshow
