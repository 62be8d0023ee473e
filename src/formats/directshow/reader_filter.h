// The renderer at the end of the reader's graphs. It shows nothing: the reader pulls its samples one by one.
#pragma once

#include "formats/directshow/com.h"

namespace zor::dshow {

constexpr GUID MediaReaderFilterId{
    0xFC538FE9, 0xA8CF, 0x4AA1, {0xA1, 0x87, 0xE1, 0xEE, 0x25, 0xF8, 0x5F, 0x02}};
constexpr GUID MediaReaderPullId{
    0x924B9211, 0x1D68, 0x499C, {0xB3, 0x8F, 0x41, 0xA8, 0x7A, 0x5A, 0x18, 0xC7}};

// Times count 100 ns. A null pointer gives E_POINTER.
struct IMediaReaderPull : IUnknown {
    // An entry with a format block matches only its like; in any other, a null subtype matches all.
    STDMETHOD(AddAcceptedType)(const AM_MEDIA_TYPE* type) = 0;

    // The caller frees the type's format block.
    STDMETHOD(GetConnectedType)(AM_MEDIA_TYPE* type) = 0;

    // Waits for the next sample, whose data lasts until the next call or flush. At the end of the stream all
    // results are 0. changed tells of a new connected type. Fails when the graph is stopped or has stalled.
    STDMETHOD(GetNextSample)(BYTE** data, LONG* length, BOOL* changed, LONGLONG* start, LONGLONG* end) = 0;

    STDMETHOD(GetSegment)(LONGLONG* start, LONGLONG* stop) = 0;

    // Must be on while the graph is stopped, paused or moved: it frees the streaming thread.
    STDMETHOD(SetFlushing)(BOOL flushing) = 0;
};

HRESULT CreateMediaReaderFilter(u32 count, const AM_MEDIA_TYPE* types, IBaseFilter** filter);

}  // namespace zor::dshow
