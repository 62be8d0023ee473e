// Owners for what COM and DirectShow hand out.
#pragma once

#include <windows.h>
// after <windows.h>
#include <dshow.h>

#include <utility>

#include "core/bytes.h"
#include "core/memory.h"

namespace zor::dshow {

constexpr const char* Tag = "VideoReader";

// One reference to an object.
template <class Interface>
class Ref {
public:
    Ref() = default;
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~Ref() { reset(); }

    Ref& operator=(Ref other) {
        std::swap(object_, other.object_);
        return *this;
    }

    // Takes a reference of its own.
    static Ref to(Interface* object) {
        Ref ref;
        if (object) object->AddRef();
        ref.object_ = object;
        return ref;
    }

    void reset() {
        if (object_) std::exchange(object_, nullptr)->Release();
    }

    // For the call that fills it.
    Interface** out() {
        reset();
        return &object_;
    }

    bool query(IUnknown* object, REFIID id) {
        return SUCCEEDED(object->QueryInterface(id, reinterpret_cast<void**>(out())));
    }

    bool create(REFCLSID classId, REFIID id, IUnknown* outer = nullptr) {
        return SUCCEEDED(CoCreateInstance(classId, outer, CLSCTX_ALL, id, reinterpret_cast<void**>(out())));
    }

    // A further reference, for a caller's out-parameter.
    Interface* share() const {
        if (object_) object_->AddRef();
        return object_;
    }

    Interface* get() const { return object_; }
    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    Interface* object_ = nullptr;
};

// Answers a QueryInterface call with this object.
template <class Interface>
HRESULT handOut(Interface* object, void** out) {
    object->AddRef();
    *out = object;
    return S_OK;
}

// A media type that owns its format block.
struct MediaType : AM_MEDIA_TYPE {
    MediaType() { fields() = {}; }
    MediaType(const MediaType&) = delete;
    ~MediaType() { clear(); }

    void clear() {
        CoTaskMemFree(pbFormat);
        if (pUnk) pUnk->Release();
        fields() = {};
    }

    // Takes over a type that a call has allocated.
    void adopt(AM_MEDIA_TYPE* allocated) {
        clear();
        fields() = *allocated;
        CoTaskMemFree(allocated);
    }

private:
    AM_MEDIA_TYPE& fields() { return *this; }
};

inline ByteSpan formatOf(const AM_MEDIA_TYPE& type) {
    return {type.pbFormat, type.pbFormat ? type.cbFormat : 0};
}

// to holds nothing yet.
inline HRESULT copyMediaType(AM_MEDIA_TYPE& to, const AM_MEDIA_TYPE& from) {
    const ByteSpan format = formatOf(from);
    void* block = format.empty() ? nullptr : CoTaskMemAlloc(format.size());
    if (!format.empty() && !block) return E_OUTOFMEMORY;
    if (block) std::memcpy(block, format.data(), format.size());
    to = from;
    to.pbFormat = static_cast<BYTE*>(block);
    to.cbFormat = ULONG(format.size());
    if (to.pUnk) to.pUnk->AddRef();
    return S_OK;
}

// A critical section, for std::lock_guard.
class Lock {
public:
    Lock() { InitializeCriticalSection(&section_); }
    Lock(const Lock&) = delete;
    ~Lock() { DeleteCriticalSection(&section_); }

    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

}  // namespace zor::dshow
