#include "core/profiler.h"

#include "os/settings.h"

namespace zor::zentrace {

static_assert(sizeof(ZentraceContext) == 48 * sizeof(void*));

ZentraceContext* installed;

void nameThread(Site& site, const char* name) {
    if (installed) installed->nameThread(installed, 0, &site.word, name);
}

void nameLock(Site& site, const void* lock, const char* name) {
    if (installed) installed->nameLock(installed, lock, &site.word, name);
}

void beginLockWait(Site& site, const void* lock, const char* format, const char* name) {
    if (!installed) return;
    installed->beginLockWait(installed, 0, 0, 0, site.file, site.line, lock, &site.word, format, name);
}

void endLockWait(Site& site, const void* lock, bool timedOut) {
    if (installed) installed->endLockWait(installed, 0, 0, site.file, site.line, &site.word, lock, timedOut);
}

void setLockState(Site& site, const void* lock, LockState state, const char* format, const char* name) {
    if (!installed) return;
    installed->setLockState(installed, lock, state, site.file, site.line, &site.word, format, name);
}

void beginSpan(Site& site, u64 id, const char* text) {
    if (!installed) return;
    installed->beginSpan(installed, u32(id), u32(id >> 32), 0, 0, 0, site.file, site.line, &site.word, text);
}

void endSpan(Site& site, u64 id, const char* text) {
    if (!installed) return;
    installed->endSpan(installed, u32(id), u32(id >> 32), 0, 0, 0, site.file, site.line, &site.word, text);
}

void accumulatedZone(Site& site, u64 start, u64 total, u32 count, const char* name) {
    if (!installed) return;
    installed->accumulatedZone(installed, start, total, count, 256, site.file, site.line, &site.word, name);
}

}  // namespace zor::zentrace

ZOR_API(void) ZorUtilUseZentrace(ZentraceContext* context) {
    zor::zentrace::installed = context;
    if (context && context->checkVersion(context, 2, 0, 55, 0) != 0) {
        zor::os::debugOutput("Mismatched ZorUtil/Zentrace versions.\n");
        zor::zentrace::installed = nullptr;
    }
}
