#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "os/clock.h"
#include "os/guard.h"
#include "os/settings.h"
#include "zorutil/status.h"

namespace zor::os {

u64 counterFrequency() {
    return std::chrono::steady_clock::period::den;
}

u64 counterTicks() {
    return u64(std::chrono::steady_clock::now().time_since_epoch().count());
}

u32 tickCount() {
    return u32(counterTicks() / (counterFrequency() / 1000));
}

u32 multimediaTime() {
    return tickCount();
}

bool environmentFlag(const char* name) {
    const char* value = std::getenv(name);
    return value && *value == '1';
}

i32 profileNumber(const char*, const char*, i32 defaultValue) {
    return defaultValue;
}

bool runsUnderWow64() {
    return false;
}

void debugOutput(const char* text) {
    std::fputs(text, stderr);
}

// No guard: here every crash is one of ours, and the sanitizers are to see it.
bool runGuarded(void (*work)(void*), void* context) {
    work(context);
    return true;
}

}  // namespace zor::os

// Nobody is there to ask.
ZOR_API(uint8_t) overwrite(const char*, uint32_t) {
    return 1;
}
