#include "os/settings.h"

#include <windows.h>

#include "os/optional_function.h"

namespace zor::os {

bool environmentFlag(const char* name) {
    char value[16];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length != 0 && length < sizeof value && value[0] == '1';
}

i32 profileNumber(const char* section, const char* key, i32 defaultValue) {
    return i32(GetProfileIntA(section, key, defaultValue));
}

bool runsUnderWow64() {
    static OptionalFunction<BOOL WINAPI(HANDLE, BOOL*)> isWow64Process("IsWow64Process");
    auto* ask = isWow64Process.get();
    BOOL answer = FALSE;
    return ask && ask(GetCurrentProcess(), &answer) && answer;
}

void debugOutput(const char* text) {
    OutputDebugStringA(text);
}

}  // namespace zor::os
