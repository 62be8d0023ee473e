#include "os/resources.h"

#include <windows.h>

#include <algorithm>

#include "os/file.h"
#include "zorutil/paths.h"

namespace zor::os {
namespace {

// A damaged module can name a resource that lies beyond what was mapped.
size_t readableBytes(const void* start) {
    MEMORY_BASIC_INFORMATION region;
    if (!VirtualQuery(start, &region, sizeof region) || region.State != MEM_COMMIT) return 0;
    if (region.Protect & (PAGE_NOACCESS | PAGE_GUARD)) return 0;
    return static_cast<const u8*>(region.BaseAddress) + region.RegionSize - static_cast<const u8*>(start);
}

}  // namespace

// With a relative name the system would look along its search path first.
ModuleResources::ModuleResources(const char* name) {
    char path[ZorPathSize];
    module_ =
        fullPath(name, path, sizeof path) ? LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
}

ModuleResources::~ModuleResources() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

std::u16string_view ModuleResources::stringBlock(u16 block) const {
    const auto module = static_cast<HMODULE>(module_);
    HRSRC resource = module ? FindResourceA(module, MAKEINTRESOURCEA(block), RT_STRING) : nullptr;
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    const size_t bytes = std::min<size_t>(SizeofResource(module, resource), readableBytes(data));
    return {static_cast<const char16_t*>(data), bytes / 2};
}

}  // namespace zor::os
