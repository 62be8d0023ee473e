/*
 * Reads the Windows clocks: the performance counter, whose ticks become seconds when divided by
 * its frequency, and two 32-bit millisecond counters that wrap.
 */
#include "os/clock.h"

#include <windows.h>

#include <mmsystem.h>

namespace zor::os {

u64 counterFrequency() {
    LARGE_INTEGER frequency;
    return QueryPerformanceFrequency(&frequency) ? u64(frequency.QuadPart) : 0;
}

u64 counterTicks() {
    LARGE_INTEGER ticks;
    return QueryPerformanceCounter(&ticks) ? u64(ticks.QuadPart) : 0;
}

u32 tickCount() {
    return GetTickCount();
}

u32 multimediaTime() {
    return timeGetTime();
}

}  // namespace zor::os
