/*
 * Screens a file by its first bytes, and has the capture graph builder connect a source to a
 * renderer on a thread of its own, so that the caller can stop waiting for it. Caller and thread
 * share one Search record, whose result flags the caller reads only once the thread has ended.
 * After an orderly end the record is freed; after a crash or a timeout it is abandoned together
 * with its reference to the builder.
 */
#include "formats/directshow/connect.h"

#include <algorithm>
#include <string_view>

#include "core/file.h"
#include "formats/directshow/hand_off.h"
#include "os/guard.h"

namespace zor::dshow {
namespace {

struct Search {
    Ref<ICaptureGraphBuilder2> builder;  // holds the graph, and so the filters
    GUID majorType;
    IBaseFilter* source;
    IBaseFilter* renderer;
    bool connected = false;
    bool crashed = false;
};

DWORD WINAPI runSearch(void* context) {
    Search& search = *static_cast<Search*>(context);
    // RenderStream takes a null type as leave to connect a pin of whatever major type.
    const GUID* type = search.majorType == GUID_NULL ? nullptr : &search.majorType;
    // Only a successful CoInitializeEx may be balanced by CoUninitialize; S_FALSE, for a thread
    // already initialised, counts as success too.
    const bool entered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    search.crashed = !os::guarded([&] {
        search.connected =
            SUCCEEDED(search.builder->RenderStream(nullptr, type, search.source, nullptr, search.renderer));
    });
    if (entered) CoUninitialize();
    return 0;
}

// A thread that was given up may still come back into this code.
void keepLibraryLoaded() {
    HMODULE module;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<const char*>(&runSearch), &module);
}

}  // namespace

bool isOwnFormat(const char* name) {
    static constexpr struct {
        size_t offset;
        std::string_view bytes;
    } Signatures[] = {{0, "VSK"},      {0, "QV2"},      {0, "GLN"},     {0, "RAWV"},
                      {4, "\x11\xAF"}, {4, "\x12\xAF"}, {0, "\x89PNG"}, {0, "\xFF\xD8\xFF"}};
    // The zeros make a short or unopenable file match no signature. Offset plus length must stay
    // within these 8 bytes; the furthest now is 4 + 2 = 6.
    char head[8] = {};
    if (const OwnedFile file = openForReading(name)) ZorFileGet(file.get(), head, sizeof head);
    return std::ranges::any_of(Signatures, [&](const auto& signature) {
        return std::string_view(head + signature.offset, signature.bytes.size()) == signature.bytes;
    });
}

bool renderStream(ICaptureGraphBuilder2* builder, const GUID& majorType, IBaseFilter* source,
                  IBaseFilter* renderer) {
    Owned<Search> search = allocateRecord<Search>(
        Tag, Search{Ref<ICaptureGraphBuilder2>::to(builder), majorType, source, renderer});
    HANDLE thread = search ? CreateThread(nullptr, 0, runSearch, search.get(), 0, nullptr) : nullptr;
    if (!thread) return false;
    const bool ended = WaitForSingleObject(thread, HandOff::PatienceMs) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (ended && !search->crashed) return search->connected;

    // The graph's locks may be held, so not even its destruction is safe.
    keepLibraryLoaded();
    // Drops ownership without running the destructor, which would release the builder and could
    // free a record that the thread still uses.
    static_cast<void>(search.release());
    return false;
}

}  // namespace zor::dshow
