/*
 * Settles the media type with an upstream filter and passes that filter's samples on to the
 * reader. The other side starts the connection through ReceiveConnection, which takes only a type
 * that matches the accepted list, so the list has to be filled first. Samples then come in through
 * Receive, which waits in the hand-off for its turn and may switch the type on the way. lock_ is
 * taken again inside calls that hold it, as from ReceiveConnection through SetMediaType to
 * checkMediaType, so it has to stay recursive.
 */
#include "formats/directshow/reader_pin.h"

#include <algorithm>
#include <mutex>

#include "formats/directshow/enumerators.h"

namespace zor::dshow {
namespace {

bool matches(const AM_MEDIA_TYPE& accepted, const AM_MEDIA_TYPE& offered) {
    // A null major type in an entry matches nothing, not even an offered null.
    if (accepted.majortype == GUID_NULL || accepted.majortype != offered.majortype ||
        accepted.formattype != offered.formattype) {
        return false;
    }
    if (formatOf(accepted).empty())
        return accepted.subtype == GUID_NULL || accepted.subtype == offered.subtype;
    // With a format block the subtype is no wildcard: a null one matches just an offered null.
    return accepted.subtype == offered.subtype && std::ranges::equal(formatOf(accepted), formatOf(offered));
}

}  // namespace

HRESULT MediaReaderPin::addAcceptedType(const AM_MEDIA_TYPE& type) {
    Owned<AcceptedType> entry = allocateRecord<AcceptedType>(Tag);
    if (!entry || FAILED(copyMediaType(entry->type, type))) return E_OUTOFMEMORY;
    const std::lock_guard locked(lock_);
    // The new entry goes to the front and owns the rest of the list. The order does not affect the
    // outcome, since one match is enough.
    entry->next = std::move(acceptedTypes_);
    acceptedTypes_ = std::move(entry);
    return S_OK;
}

HRESULT MediaReaderPin::checkMediaType(const AM_MEDIA_TYPE* offered) {
    if (!offered) return E_POINTER;
    const std::lock_guard locked(lock_);
    for (const AcceptedType* entry = acceptedTypes_.get(); entry; entry = entry->next.get()) {
        if (matches(entry->type, *offered)) return S_OK;
    }
    return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT MediaReaderPin::SetMediaType(const AM_MEDIA_TYPE* type) {
    const std::lock_guard locked(lock_);
    // This also catches a null type before it is read below. On a refusal the earlier type and the
    // flag stay as they were.
    if (const HRESULT result = checkMediaType(type); FAILED(result)) return result;
    type_.clear();
    typeChanged_ = true;
    return copyMediaType(type_, *type);
}

bool MediaReaderPin::takeTypeChange() {
    const std::lock_guard locked(lock_);
    return std::exchange(typeChanged_, false);
}

void MediaReaderPin::segment(REFERENCE_TIME& start, REFERENCE_TIME& stop) {
    const std::lock_guard locked(lock_);
    start = segmentStart_;
    stop = segmentStop_;
}

HRESULT MediaReaderPin::QueryInterface(REFIID id, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Both bases carry an IUnknown, so it is handed out through IPin each time, which keeps the
    // pin's COM identity the same.
    if (id == IID_IUnknown || id == IID_IPin) return handOut<IPin>(this, out);
    return id == IID_IMemInputPin ? handOut<IMemInputPin>(this, out) : E_NOINTERFACE;
}

HRESULT MediaReaderPin::ReceiveConnection(IPin* peer, const AM_MEDIA_TYPE* type) {
    if (!peer) return E_POINTER;
    if (handOff_.state() != State_Stopped) return VFW_E_NOT_STOPPED;
    const std::lock_guard locked(lock_);
    if (peer_) return VFW_E_ALREADY_CONNECTED;
    const HRESULT result = SetMediaType(type);
    // The peer is kept only once the type is settled, so a refused connection leaves the pin free
    // for another try.
    if (SUCCEEDED(result)) peer_ = Ref<IPin>::to(peer);
    return result;
}

HRESULT MediaReaderPin::Disconnect() {
    if (handOff_.state() != State_Stopped) return VFW_E_NOT_STOPPED;
    const std::lock_guard locked(lock_);
    if (!peer_) return S_FALSE;
    // Decommitting makes a GetBuffer call that still waits upstream return.
    if (allocator_) allocator_->Decommit();
    allocator_.reset();
    peer_.reset();
    type_.clear();
    return S_OK;
}

HRESULT MediaReaderPin::ConnectedTo(IPin** peer) {
    if (!peer) return E_POINTER;
    const std::lock_guard locked(lock_);
    *peer = peer_.share();
    return *peer ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT MediaReaderPin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    *type = {};
    const std::lock_guard locked(lock_);
    return peer_ ? copyMediaType(*type, type_) : VFW_E_NOT_CONNECTED;
}

HRESULT MediaReaderPin::QueryPinInfo(PIN_INFO* info) {
    if (!info) return E_POINTER;
    filter_.AddRef();
    info->pFilter = &filter_;
    info->dir = PINDIR_INPUT;
    // Name is an array, so its terminator is copied too: six characters.
    std::ranges::copy(Name, info->achName);
    return S_OK;
}

HRESULT MediaReaderPin::QueryDirection(PIN_DIRECTION* direction) {
    if (!direction) return E_POINTER;
    *direction = PINDIR_INPUT;
    return S_OK;
}

HRESULT MediaReaderPin::QueryId(LPWSTR* id) {
    if (!id) return E_POINTER;
    *id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof Name));
    if (!*id) return E_OUTOFMEMORY;
    std::ranges::copy(Name, *id);
    return S_OK;
}

HRESULT MediaReaderPin::QueryAccept(const AM_MEDIA_TYPE* type) {
    const HRESULT result = checkMediaType(type);
    // A refusal is an answer here, not an error; E_POINTER passes through.
    return result == VFW_E_TYPE_NOT_ACCEPTED ? S_FALSE : result;
}

HRESULT MediaReaderPin::EnumMediaTypes(IEnumMediaTypes** types) {
    return enumerateNoTypes(types);
}

HRESULT MediaReaderPin::EndOfStream() {
    handOff_.endStream();
    return S_OK;
}

HRESULT MediaReaderPin::BeginFlush() {
    handOff_.setUpstreamFlush(true);
    return S_OK;
}

HRESULT MediaReaderPin::EndFlush() {
    handOff_.setUpstreamFlush(false);
    return S_OK;
}

HRESULT MediaReaderPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double) {
    const std::lock_guard locked(lock_);
    segmentStart_ = start;
    segmentStop_ = stop;
    return S_OK;
}

HRESULT MediaReaderPin::GetAllocator(IMemAllocator** allocator) {
    if (!allocator) return E_POINTER;
    const std::lock_guard locked(lock_);
    // Made at the first request and shared after that. If creation fails, the empty pointer gives
    // VFW_E_NO_ALLOCATOR.
    if (!allocator_) allocator_.create(CLSID_MemoryAllocator, IID_IMemAllocator);
    *allocator = allocator_.share();
    return *allocator ? S_OK : VFW_E_NO_ALLOCATOR;
}

HRESULT MediaReaderPin::NotifyAllocator(IMemAllocator* allocator, BOOL) {
    if (!allocator) return E_POINTER;
    const std::lock_guard locked(lock_);
    allocator_ = Ref<IMemAllocator>::to(allocator);
    return S_OK;
}

HRESULT MediaReaderPin::Receive(IMediaSample* sample) {
    if (!sample) return E_POINTER;
    // Waits without lock_, so that the reader can still query the pin meanwhile.
    const HandOff::Turn turn = handOff_.awaitRequest();
    if (turn == HandOff::Turn::Stopped) return VFW_E_WRONG_STATE;
    if (turn == HandOff::Turn::UpstreamFlush) return S_FALSE;

    // Only now, when the reader is done with the sample before, may a new type take effect.
    AM_MEDIA_TYPE* attached = nullptr;
    // A new type is taken over even when the sample itself will be dropped, since later samples
    // follow it without naming it again.
    if (sample->GetMediaType(&attached) == S_OK && attached) {
        MediaType type;
        type.adopt(attached);
        if (FAILED(SetMediaType(&type))) {
            // The refused type cannot be delivered, so the stream ends for the reader instead of
            // leaving it to wait.
            handOff_.endStream();
            return VFW_E_INVALIDMEDIATYPE;
        }
    }
    if (turn == HandOff::Turn::Wanted) handOff_.give(sample);
    return S_OK;
}

HRESULT MediaReaderPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* received) {
    if (!samples || !received) return E_POINTER;
    for (*received = 0; *received < count; ++*received) {
        // S_FALSE from a flush stops the batch too. If the third of five samples meets one,
        // received is 2.
        if (const HRESULT result = Receive(samples[*received]); result != S_OK) return result;
    }
    return S_OK;
}

}  // namespace zor::dshow
