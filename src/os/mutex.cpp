/*
 * Implements the locks with either a kernel mutex or a critical section. MutexCreate makes the
 * choice and records it in flags, by which the other functions find the right object; with neither
 * bit set they do nothing.
 */
#include "os/mutex.h"

#include <windows.h>

#include <atomic>

#include "os/optional_function.h"
#include "os/topology.h"

namespace zor::os {
namespace {

enum : u32 { IsKernelMutex = 0x20, IsCriticalSection = 0x40 };

OptionalFunction<BOOL WINAPI(CRITICAL_SECTION*)> tryEnter("TryEnterCriticalSection");
OptionalFunction<BOOL WINAPI(CRITICAL_SECTION*, DWORD)> initSpinning("InitializeCriticalSectionAndSpinCount");

CRITICAL_SECTION* section(ZorMutex& mutex) {
    static_assert(sizeof(CRITICAL_SECTION) <= sizeof mutex.section);
    return reinterpret_cast<CRITICAL_SECTION*>(mutex.section);
}

}  // namespace

bool MutexCreate(ZorMutex& mutex, MutexKind kind) {
    // Spinning can only help when another processor may release the lock meanwhile.
    const u32 spinCount = CpuTopologyInit().logicalCount > 1 ? 500 : 1;
    mutex.flags = 0;
    // Without TryEnterCriticalSection even a spinning lock becomes a kernel mutex, so MutexLock
    // can call tryEnter.get() without a null check.
    const bool kernel = kind == MutexKernel || !tryEnter.get();
    if (kernel) {
        mutex.handle = CreateMutexA(nullptr, FALSE, nullptr);
        if (!mutex.handle) return false;
    } else if (auto* initialise = initSpinning.get()) {
        initialise(section(mutex), spinCount);
    } else {
        InitializeCriticalSection(section(mutex));
    }
    // Whoever sees the flags must see a finished object.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    mutex.flags = u32{kind} | (kernel ? IsKernelMutex : IsCriticalSection);
    return true;
}

void MutexDestroy(ZorMutex& mutex) {
    const u32 flags = mutex.flags;
    mutex.flags = 0;
    if (flags & IsKernelMutex) CloseHandle(mutex.handle);
    if (flags & IsCriticalSection) DeleteCriticalSection(section(mutex));
}

bool MutexLock(ZorMutex& mutex, i32 milliseconds) {
    if (mutex.flags & IsKernelMutex) {
        // WaitForever, -1, becomes 0xFFFFFFFF, which is the system's INFINITE.
        const DWORD result = WaitForSingleObject(mutex.handle, DWORD(milliseconds));
        // An abandoned mutex, whose owner ended without releasing it, now belongs to this thread
        // and so counts as taken.
        return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
    if (!(mutex.flags & IsCriticalSection)) return false;
    if (milliseconds != WaitForever) return tryEnter.get()(section(mutex));
    EnterCriticalSection(section(mutex));
    return true;
}

void MutexUnlock(ZorMutex& mutex) {
    const u32 flags = mutex.flags;  // the next owner may destroy the lock as soon as it is free
    if (flags & IsKernelMutex) ReleaseMutex(mutex.handle);
    if (flags & IsCriticalSection) LeaveCriticalSection(section(mutex));
}

}  // namespace zor::os
