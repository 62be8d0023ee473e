#pragma once

#include "formats/directshow/hand_off.h"

namespace zor::dshow {

// The renderer's input: it settles the media type and passes what arrives to the hand-off. It lives inside
// its filter and shares that one's reference count.
class MediaReaderPin final : public IPin, public IMemInputPin {
public:
    static constexpr wchar_t Name[] = L"Input";

    MediaReaderPin(IBaseFilter& filter, HandOff& handOff) : filter_(filter), handOff_(handOff) {}

    HRESULT addAcceptedType(const AM_MEDIA_TYPE& type);

    // Whether the connection's type has been set or changed since the last call.
    bool takeTypeChange();

    void segment(REFERENCE_TIME& start, REFERENCE_TIME& stop);

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID id, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return filter_.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return filter_.Release(); }

    // IPin
    STDMETHODIMP Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
    STDMETHODIMP ReceiveConnection(IPin* peer, const AM_MEDIA_TYPE* type) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP ConnectedTo(IPin** peer) override;
    STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
    STDMETHODIMP QueryDirection(PIN_DIRECTION* direction) override;
    STDMETHODIMP QueryId(LPWSTR* id) override;
    STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* type) override;
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
    STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    // IMemInputPin
    STDMETHODIMP GetAllocator(IMemAllocator** allocator) override;
    STDMETHODIMP NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP ReceiveMultiple(IMediaSample** samples, LONG count, LONG* received) override;
    STDMETHODIMP ReceiveCanBlock() override { return S_OK; }

private:
    struct AcceptedType {
        MediaType type;
        Owned<AcceptedType> next;
    };

    HRESULT checkMediaType(const AM_MEDIA_TYPE* offered);
    HRESULT SetMediaType(const AM_MEDIA_TYPE* type);

    IBaseFilter& filter_;
    HandOff& handOff_;

    Lock lock_;  // of all below; never held while a thread waits
    Owned<AcceptedType> acceptedTypes_;
    Ref<IPin> peer_;
    Ref<IMemAllocator> allocator_;
    MediaType type_;
    bool typeChanged_ = false;
    REFERENCE_TIME segmentStart_ = 0;
    REFERENCE_TIME segmentStop_ = INT64_MAX;
};

}  // namespace zor::dshow
