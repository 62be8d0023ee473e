/* The hook for a profiler of the host's. */
#ifndef ZORUTIL_ZENTRACE_H
#define ZORUTIL_ZENTRACE_H

#include "base.h"

typedef struct ZentraceContext ZentraceContext;

/* A table of 48 slots, called from any thread of the library. A site is a word that belongs to the place of
 * the call: it starts as 0 and is the profiler's to use. Parameters without a name receive 0. */
/* clang-format off */
struct ZentraceContext {
    /* Slot 0: returns 0 when the profiler serves the version 2, 0, 55, 0. */
    uint32_t (ZOR_STDCALL* checkVersion)(ZentraceContext* self, uint32_t major, uint32_t minor, uint32_t build,
                                         uint32_t);
    void* unused1To19[19];
    /* Slot 20: a zone of work begins; flags 0 working, 1 waiting, 2 idle. */
    void (ZOR_CDECL* enterZone)(ZentraceContext* self, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t flags,
                                const char* file, uint32_t line, uint32_t* site, const char* format, ...);
    /* Slot 21: the innermost zone ends. */
    void (ZOR_STDCALL* leaveZone)(ZentraceContext* self, uint32_t, uint32_t, uint32_t, const char* file,
                                  uint32_t line);
    /* Slot 22: names the calling thread. */
    void (ZOR_CDECL* nameThread)(ZentraceContext* self, uint32_t, uint32_t* site, const char* name, ...);
    /* Slot 23: names the lock at this address. */
    void (ZOR_CDECL* nameLock)(ZentraceContext* self, const void* lock, uint32_t* site, const char* name, ...);
    /* Slot 24: the calling thread starts to wait for a lock. */
    void (ZOR_CDECL* beginLockWait)(ZentraceContext* self, uint32_t, uint32_t, uint32_t, const char* file,
                                    uint32_t line, const void* lock, uint32_t* site, const char* format, ...);
    /* Slot 25: the wait has ended; timedOut 1 when the lock was not taken. */
    void (ZOR_STDCALL* endLockWait)(ZentraceContext* self, uint32_t, uint32_t, const char* file, uint32_t line,
                                    uint32_t* site, const void* lock, uint32_t timedOut);
    void* unused26;
    /* Slot 27: a lock is taken (state 2) or released (state 1). */
    void (ZOR_CDECL* setLockState)(ZentraceContext* self, const void* lock, uint32_t state, const char* file,
                                   uint32_t line, uint32_t* site, const char* format, ...);
    /* Slot 28: a block of size bytes was allocated; the format is followed by the value that readTime has
     * just returned. */
    void (ZOR_CDECL* allocated)(ZentraceContext* self, const void* block, uint32_t size, uint32_t,
                                const char* file, uint32_t line, uint32_t* site, const char* format, ...);
    /* Slot 29: a block goes back; file and line name the allocator. */
    void (ZOR_STDCALL* freed)(ZentraceContext* self, const void* block, const char* file, uint32_t line,
                              uint32_t* site);
    void* unused30;
    /* Slots 31 and 32: a span of time with a 64-bit id begins and ends. */
    void (ZOR_CDECL* beginSpan)(ZentraceContext* self, uint32_t idLow, uint32_t idHigh, uint32_t, uint32_t,
                                uint32_t, const char* file, uint32_t line, uint32_t* site, const char* text, ...);
    void (ZOR_CDECL* endSpan)(ZentraceContext* self, uint32_t idLow, uint32_t idHigh, uint32_t, uint32_t,
                              uint32_t, const char* file, uint32_t line, uint32_t* site, const char* text, ...);
    /* Slot 33: a value for a plot, of kind 1 or 5. */
    void (ZOR_CDECL* plot)(ZentraceContext* self, uint32_t, uint32_t, uint32_t kind, uint32_t, float value,
                           uint32_t* site, const char* format, ...);
    void* unused34To41[8];
    /* Slot 42: the profiler's clock, which the library only hands back to it. */
    uint32_t (ZOR_STDCALL* readTime)(ZentraceContext* self, uint32_t, uint32_t);
    void* unused43To46[4];
    /* Slot 47: the total time of count passes through one zone; flags is 256. */
    void (ZOR_CDECL* accumulatedZone)(ZentraceContext* self, uint64_t start, uint64_t total, uint32_t count,
                                      uint32_t flags, const char* file, uint32_t line, uint32_t* site,
                                      const char* name, ...);
};
/* clang-format on */

/* Installs a profiler, which stays the host's, or with null removes it; nothing else may run in the library
 * meanwhile. One that fails the version check is not installed, and the debugger output says so. */
ZOR_API(void) ZorUtilUseZentrace(ZentraceContext* context);

#endif
