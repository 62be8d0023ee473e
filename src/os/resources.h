// The resources of other modules.
#pragma once

#include <string_view>

#include "os/types.h"

namespace zor::os {

// An executable, loaded as data while this lives. One that does not load has no resources.
class ModuleResources {
public:
    explicit ModuleResources(const char* name);
    ModuleResources(const ModuleResources&) = delete;
    ~ModuleResources();

    // A block of 16 strings, each behind its length, counted from 1; empty when there is none.
    std::u16string_view stringBlock(u16 block) const;

private:
    void* module_;
};

}  // namespace zor::os
