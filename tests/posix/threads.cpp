#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <ctime>

#include "os/mutex.h"
#include "os/thread.h"
#include "posix/faults.h"

namespace zor::os {
namespace {

pthread_mutex_t* native(ZorMutex& mutex) {
    static_assert(sizeof(pthread_mutex_t) <= sizeof mutex.section);
    return reinterpret_cast<pthread_mutex_t*>(mutex.section);
}

}  // namespace

bool ThreadCreate(ZorThread& thread, ThreadFunction function, ThreadPriorityCode, const char* name) {
    thread = {function, 0, name, nullptr, 0, 0, -1};
    const auto start = [](void* storage) -> void* {
        auto& self = *static_cast<ZorThread*>(storage);
        self.result = self.function(self.argument);
        return nullptr;
    };
    pthread_t handle{};
    if (posix::faults.threadStart.failsNow() || pthread_create(&handle, nullptr, start, &thread))
        return false;
    thread.handle = reinterpret_cast<void*>(handle);
    return true;
}

void ThreadWait(ZorThread& thread) {
    if (thread.handle) pthread_join(reinterpret_cast<pthread_t>(thread.handle), nullptr);
    thread.handle = nullptr;
}

void sleep(u32 milliseconds) {
    usleep(milliseconds * 1000);
}

void sleepPunctually(u32 milliseconds) {
    sleep(milliseconds);
}

struct Semaphore {
    sem_t native;
};

Semaphore* semaphoreCreate(u32) {
    auto* semaphore = new Semaphore;
    sem_init(&semaphore->native, 0, 0);
    return semaphore;
}

void semaphoreDestroy(Semaphore* semaphore) {
    delete semaphore;
}

void semaphoreRelease(Semaphore* semaphore, u32 count) {
    for (u32 i = 0; i < count; i++) sem_post(&semaphore->native);
}

void semaphoreWait(Semaphore* semaphore) {
    while (sem_wait(&semaphore->native) != 0) continue;
}

bool MutexCreate(ZorMutex& mutex, MutexKind kind) {
    *native(mutex) = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
    mutex.flags = kind;
    return true;
}

void MutexDestroy(ZorMutex& mutex) {
    mutex.flags = 0;
}

bool MutexLock(ZorMutex& mutex, i32 milliseconds) {
    if (mutex.flags == 0) return false;
    if (milliseconds == WaitForever) return pthread_mutex_lock(native(mutex)) == 0;
    if (mutex.flags != MutexKernel || milliseconds == 0) return pthread_mutex_trylock(native(mutex)) == 0;
    timespec limit{};
    clock_gettime(CLOCK_REALTIME, &limit);
    const i64 nanoseconds = limit.tv_nsec + i64{milliseconds} * 1000000;
    limit = {limit.tv_sec + nanoseconds / 1000000000, nanoseconds % 1000000000};
    return pthread_mutex_timedlock(native(mutex), &limit) == 0;
}

void MutexUnlock(ZorMutex& mutex) {
    if (mutex.flags != 0) pthread_mutex_unlock(native(mutex));
}

}  // namespace zor::os
