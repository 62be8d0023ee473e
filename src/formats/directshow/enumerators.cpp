/*
 * Implements COM enumerators over one item or none, with one template serving both pins and media
 * types. An object starts with one reference, which belongs to the caller, and its whole position
 * is the flag passed_. When the heap has no room, create falls back on a static slot, and Release
 * gives the object back to wherever it came from.
 */
#include "formats/directshow/enumerators.h"

#include <atomic>
#include <memory>

namespace zor::dshow {
namespace {

// A list of one object, or of none.
template <class Interface, class Item, const IID& Id>
class Enumerator final : public Interface {
public:
    Enumerator(IUnknown* item, bool passed) : item_(Ref<IUnknown>::to(item)), passed_(passed) {}

    static HRESULT create(IUnknown* item, bool passed, Interface** out) {
        if (!out) return E_POINTER;
        *out = allocateRecord<Enumerator>(Tag, item, passed).release();
        // The exchange lets one caller at a time claim the slot. Each instantiation of the
        // template has its own slot, so while that one is in use a further failed allocation ends
        // in E_OUTOFMEMORY.
        if (!*out && !spareTaken_.exchange(true)) *out = std::construct_at(spare(), item, passed);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    STDMETHODIMP QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return id == IID_IUnknown || id == Id ? handOut<Interface>(this, out) : E_NOINTERFACE;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }

    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left != 0) return left;
        // The address tells where the object lives. The flag is cleared after the destructor has
        // run, or another thread could construct a new object over one still being destroyed.
        if (this == spare()) {
            std::destroy_at(this);
            spareTaken_ = false;
        } else {
            Owned<Enumerator> last(this);
        }
        return 0;
    }

    STDMETHODIMP Next(ULONG count, Item** items, ULONG* fetched) override {
        if (!items) return E_POINTER;
        const ULONG got = advance(count);
        // The caller receives a reference of its own. Without an item advance returns 0, so the
        // cast is not reached for the empty list of types.
        if (got) *items = reinterpret_cast<Item*>(item_.share());
        if (fetched) *fetched = got;
        return got == count ? S_OK : S_FALSE;
    }

    STDMETHODIMP Skip(ULONG count) override { return advance(count) == count ? S_OK : S_FALSE; }

    STDMETHODIMP Reset() override {
        passed_ = false;
        return S_OK;
    }

    // The copy starts at the current position: cloned after its item has passed, it has nothing
    // left to give.
    STDMETHODIMP Clone(Interface** out) override { return create(item_.get(), passed_, out); }

private:
    // For when memory runs out: a graph uses an enumerator without looking whether it got one.
    static Enumerator* spare() {
        alignas(Enumerator) static u8 storage[sizeof(Enumerator)];
        return reinterpret_cast<Enumerator*>(storage);
    }

    // Returns 0 or 1. On a fresh list of one, Next(3) gets 1 and answers S_FALSE, while Next(1)
    // gets 1 and answers S_OK. A count of 0 does not move the position.
    ULONG advance(ULONG count) { return count != 0 && item_ && !std::exchange(passed_, true); }

    static inline constinit std::atomic<bool> spareTaken_{false};

    std::atomic<ULONG> references_{1};
    Ref<IUnknown> item_;
    bool passed_;
};

}  // namespace

HRESULT enumerateOnePin(IPin* pin, IEnumPins** out) {
    return Enumerator<IEnumPins, IPin, IID_IEnumPins>::create(pin, false, out);
}

HRESULT enumerateNoTypes(IEnumMediaTypes** out) {
    return Enumerator<IEnumMediaTypes, AM_MEDIA_TYPE, IID_IEnumMediaTypes>::create(nullptr, false, out);
}

}  // namespace zor::dshow
