// Named threads with small stacks, and the semaphore that wakes them.
#pragma once

#include "os/types.h"
#include "zorutil/base.h"

namespace zor::os {

using ThreadFunction = u32(ZOR_STDCALL*)(u32 argument);

// One thread, in storage of the caller's, from ThreadCreate to ThreadWait.
struct alignas(16) ZorThread {
    ThreadFunction function;
    u32 argument;
    const char* name;
    void* handle;
    u32 result;
    u32 id;
    i32 processor;
};

// A code whose low four bits are ThreadPriorityExplicit holds a system priority in its other bits.
enum ThreadPriorityCode : i32 {
    ThreadPriorityUnchanged,
    ThreadPriorityLowest,
    ThreadPriorityBelowNormal,
    ThreadPriorityNormal,
    ThreadPriorityAboveNormal,
    ThreadPriorityHighest,
    ThreadPriorityBelowCreator,
    ThreadPriorityOfCreator,
    ThreadPriorityAboveCreator,
    ThreadPriorityExplicit = 15,
};

constexpr ThreadPriorityCode ThreadPriorityFromRelative(i32 relative) {
    return ThreadPriorityCode(ThreadPriorityNormal + (relative < -2 ? -2 : relative > 2 ? 2 : relative));
}

i32 ThreadPriorityFromCode(ThreadPriorityCode code);

// False when no thread could be made. While any such thread runs, the system's timer ticks every millisecond.
bool ThreadCreate(ZorThread& thread, ThreadFunction function, ThreadPriorityCode priority, const char* name);

// Waits for the thread to end and releases it.
void ThreadWait(ZorThread& thread);

void sleep(u32 milliseconds);

// Sleeps at the highest priority, so that the thread gets the processor back on time.
void sleepPunctually(u32 milliseconds);

struct Semaphore;

Semaphore* semaphoreCreate(u32 maximum);  // starts at 0; null when the system refuses
void semaphoreDestroy(Semaphore* semaphore);
void semaphoreRelease(Semaphore* semaphore, u32 count);
void semaphoreWait(Semaphore* semaphore);

}  // namespace zor::os
