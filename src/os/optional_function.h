#pragma once

#include <windows.h>

#include "os/once.h"

namespace zor::os {

// A function of KERNEL32 that older systems lack, looked up at its first need.
template <class Function>
class OptionalFunction {
public:
    explicit constexpr OptionalFunction(const char* name) : name_(name) {}

    // Null when the system has no such function.
    Function* get() {
        once_.run([this] {
            FARPROC address = GetProcAddress(GetModuleHandleA("kernel32.dll"), name_);
            function_ = reinterpret_cast<Function*>(reinterpret_cast<void*>(address));
        });
        return function_;
    }

private:
    const char* name_;
    Function* function_ = nullptr;
    Once once_;
};

}  // namespace zor::os
