// Reports to the host's profiler. Each does nothing while none is installed.
//
//     static zentrace::Site site("veskread");
//     const zentrace::Zone zone(site, zentrace::ZoneWaiting, "Wait for %s", what);
#pragma once

#include "os/types.h"
#include "zorutil/zentrace.h"

namespace zor::zentrace {

// Read without a lock: the host changes it only while nothing runs in the library.
extern ZentraceContext* installed;

// A place that reports. Always a static variable, since the profiler keeps its own state in the word.
struct Site {
    const char* file;
    u32 line;
    u32 endLine;  // where a zone is left
    u32 word = 0;

    explicit constexpr Site(const char* siteFile, u32 siteLine = __builtin_LINE())
        : Site(siteFile, siteLine, siteLine) {}
    constexpr Site(const char* siteFile, u32 siteLine, u32 siteEndLine)
        : file(siteFile), line(siteLine), endLine(siteEndLine) {}
};

enum ZoneFlags : u32 { ZoneWorking = 0, ZoneWaiting = 1, ZoneIdle = 2 };
enum LockState : u32 { LockReleased = 1, LockTaken = 2 };
enum PlotKind : u32 { PlotMemory = 1, PlotPercentage = 5 };

// A timing zone that lasts as long as the object.
class Zone {
public:
    template <class... Arguments>
    Zone(Site& site, ZoneFlags flags, const char* format, Arguments... arguments)
        : context_(installed), site_(site) {
        if (!context_) return;
        context_->enterZone(context_, 0, 0, 0, 0, flags, site.file, site.line, &site.word, format,
                            arguments...);
    }
    ~Zone() {
        if (context_) context_->leaveZone(context_, 0, 0, 0, site_.file, site_.endLine);
    }
    Zone(const Zone&) = delete;

private:
    ZentraceContext* context_;
    const Site& site_;
};

void nameThread(Site& site, const char* name);
void nameLock(Site& site, const void* lock, const char* name);

void beginLockWait(Site& site, const void* lock, const char* format, const char* name);
void endLockWait(Site& site, const void* lock, bool timedOut);
void setLockState(Site& site, const void* lock, LockState state, const char* format, const char* name);

void beginSpan(Site& site, u64 id, const char* text);
void endSpan(Site& site, u64 id, const char* text);

// start and total are in processor cycles.
void accumulatedZone(Site& site, u64 start, u64 total, u32 count, const char* name);

template <class... Arguments>
void plot(Site& site, PlotKind kind, float value, const char* format, Arguments... arguments) {
    if (installed) installed->plot(installed, 0, 0, kind, 0, value, &site.word, format, arguments...);
}

}  // namespace zor::zentrace
