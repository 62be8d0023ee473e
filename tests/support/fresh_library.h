// A newly loaded zorutil.dll, for tests of what happens once per process. Windows builds only; the test
// program must not import the DLL as well.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

// The export of this name, with the type of its declaration.
#define EXPORTED(library, name) (library).find<decltype(name)>(#name)

namespace test {

class FreshLibrary {
public:
    FreshLibrary() {
        if (GetModuleHandleA("zorutil.dll")) throw std::runtime_error("the DLL is loaded already");
        module_ = LoadLibraryA("zorutil.dll");
        if (!module_) throw std::runtime_error("the DLL does not load");
    }
    ~FreshLibrary() { FreeLibrary(module_); }
    FreshLibrary(const FreshLibrary&) = delete;

    template <class Function>
    Function* find(const std::string& name) const {
        const std::string decorated =
            "_" + name + "@" + std::to_string(argumentBytes(static_cast<Function*>(nullptr)));
        FARPROC address = GetProcAddress(module_, (sizeof(void*) == 4 ? decorated : name).c_str());
        if (!address) throw std::runtime_error("no export " + name);
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(address));
    }

private:
    template <class Result, class... Arguments>
    static size_t argumentBytes(Result(WINAPI*)(Arguments...)) {
        return (((sizeof(Arguments) + 3) / 4 * 4) + ... + 0);
    }

    HMODULE module_;
};

}  // namespace test
