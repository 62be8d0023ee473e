#include "os/thread.h"

#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <iterator>

#include "os/optional_function.h"
#include "os/settings.h"
#include "os/topology.h"

namespace zor::os {
namespace {

constexpr u32 StackBytes = 32768;
constexpr DWORD NamingException = 0x406D1388;

std::atomic<u32> runningThreads;

bool namingWanted() {
    static Once once;
    static bool wanted;
    once.run([] { wanted = !environmentFlag("ZOR_NO_SET_THREAD_NAMES"); });
    return wanted;
}

// Lets the raise return when the debugger does not take the exception.
LONG WINAPI ThreadNameFilter(EXCEPTION_POINTERS* exception) {
    const bool isNaming = exception->ExceptionRecord->ExceptionCode == NamingException;
    return isNaming ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

void ThreadSetName(u32 id, const char* name) {
    static OptionalFunction<BOOL WINAPI()> isDebuggerPresent("IsDebuggerPresent");
    auto* debugged = isDebuggerPresent.get();
    if (!debugged || !debugged()) return;

    // The filter is process-wide, so one thread at a time may swap it.
    static std::atomic_flag busy;
    while (busy.test_and_set()) sleep(1);
    const auto previous = SetUnhandledExceptionFilter(ThreadNameFilter);
    const ULONG_PTR arguments[] = {0x1000, reinterpret_cast<ULONG_PTR>(name), id, 0};
    RaiseException(NamingException, 0, std::size(arguments), arguments);
    SetUnhandledExceptionFilter(previous);
    busy.clear();
}

DWORD WINAPI ThreadStartProc(void* storage) {
    auto& thread = *static_cast<ZorThread*>(storage);
    if (thread.name && *thread.name && namingWanted()) ThreadSetName(thread.id, thread.name);
    thread.result = thread.function(thread.argument);
    return 0;
}

void ThreadSetIdealCpu(ZorThread& thread) {
    static OptionalFunction<DWORD WINAPI(HANDLE, DWORD)> setIdealProcessor("SetThreadIdealProcessor");
    const CpuTopology& topology = CpuTopologyInit();
    const u8 processor = topology.order[2 % topology.logicalCount];
    if (auto* prefer = setIdealProcessor.get()) {
        prefer(thread.handle, processor);
    } else {
        SetThreadAffinityMask(thread.handle, DWORD_PTR(u64{1} << processor));
    }
    thread.processor = processor;
}

}  // namespace

i32 ThreadPriorityFromCode(ThreadPriorityCode code) {
    if (code >= ThreadPriorityLowest && code <= ThreadPriorityHighest) return code - ThreadPriorityNormal;
    if (code >= ThreadPriorityBelowCreator && code <= ThreadPriorityAboveCreator) {
        return GetThreadPriority(GetCurrentThread()) + (code - ThreadPriorityOfCreator);
    }
    return (code & 15) == ThreadPriorityExplicit ? code >> 4 : THREAD_PRIORITY_NORMAL;
}

bool ThreadCreate(ZorThread& thread, ThreadFunction function, ThreadPriorityCode priority, const char* name) {
    namingWanted();  // the variable counts as it stands at the first creation
    thread = {function, 0, name, INVALID_HANDLE_VALUE, 0, 0, -1};
    DWORD id = 0;
    HANDLE handle = CreateThread(nullptr, StackBytes, ThreadStartProc, &thread, CREATE_SUSPENDED, &id);
    if (!handle) return false;
    thread.handle = handle;
    thread.id = id;
    if (priority != ThreadPriorityUnchanged) SetThreadPriority(handle, ThreadPriorityFromCode(priority));
    ThreadSetIdealCpu(thread);
    if (runningThreads++ == 0) timeBeginPeriod(1);
    ResumeThread(handle);
    return true;
}

void ThreadWait(ZorThread& thread) {
    // As a handle, all ones names the process, which would be waited for until the end.
    if (thread.handle == INVALID_HANDLE_VALUE) return;
    if (WaitForSingleObject(thread.handle, INFINITE) != WAIT_OBJECT_0) return;
    CloseHandle(thread.handle);
    thread.handle = INVALID_HANDLE_VALUE;
    if (runningThreads-- == 1) timeEndPeriod(1);
}

void sleep(u32 milliseconds) {
    Sleep(milliseconds);
}

void sleepPunctually(u32 milliseconds) {
    const int priority = GetThreadPriority(GetCurrentThread());
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    Sleep(milliseconds);
    if (priority != THREAD_PRIORITY_ERROR_RETURN) SetThreadPriority(GetCurrentThread(), priority);
}

Semaphore* semaphoreCreate(u32 maximum) {
    return static_cast<Semaphore*>(CreateSemaphoreA(nullptr, 0, LONG(maximum), nullptr));
}

void semaphoreDestroy(Semaphore* semaphore) {
    CloseHandle(semaphore);
}

void semaphoreRelease(Semaphore* semaphore, u32 count) {
    ReleaseSemaphore(semaphore, LONG(count), nullptr);
}

void semaphoreWait(Semaphore* semaphore) {
    WaitForSingleObject(semaphore, INFINITE);
}

}  // namespace zor::os
