// Recursive locks in storage of the caller's.
#pragma once

#include "os/types.h"

namespace zor::os {

enum MutexKind : u32 {
    MutexSpinning = 1,  // a critical section: cheap, but it cannot wait with a time limit
    MutexKernel = 2,
};

constexpr i32 WaitForever = -1;

// All zeros is a lock that does not exist: it cannot be taken, and unlocking or destroying it does nothing.
struct alignas(16) ZorMutex {
    u8 section[48];
    void* handle;
    u32 flags;
};

bool MutexCreate(ZorMutex& mutex, MutexKind kind);
void MutexDestroy(ZorMutex& mutex);

// True when taken. With a time limit, a spinning lock is tried once.
bool MutexLock(ZorMutex& mutex, i32 milliseconds);
void MutexUnlock(ZorMutex& mutex);

}  // namespace zor::os
