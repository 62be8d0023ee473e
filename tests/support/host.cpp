#include "support/host.h"

#include <algorithm>
#include <cstdarg>
#include <set>

namespace test {
namespace {

using u32 = uint32_t;
using Text = const char*;

MessageLog* currentLog;

// Knows %s, and takes any other conversion for a number.
std::string fillIn(Text format, va_list arguments) {
    std::string text;
    for (; *format; format++) {
        if (*format != '%') {
            text += *format;
        } else if (*++format == 's') {
            text += va_arg(arguments, Text);
        } else {
            text += std::to_string(va_arg(arguments, int));
        }
    }
    return text;
}

}  // namespace

MessageLog::MessageLog() {
    currentLog = this;
}

MessageLog::~MessageLog() {
    currentLog = nullptr;
}

uint8_t ZOR_STDCALL MessageLog::callback(const char* text, uint32_t level) {
    currentLog->all.push_back({level, text ? text : "(null)"});
    return currentLog->cancels && currentLog->cancels(currentLog->all.back());
}

Messages MessageLog::atLevel(uint32_t level) const {
    Messages found = all;
    std::erase_if(found, [&](const Message& message) { return message.level != level; });
    return found;
}

#define FILLED_IN(name)                                 \
    va_list arguments;                                  \
    va_start(arguments, format);                        \
    const std::string name = fillIn(format, arguments); \
    va_end(arguments)

// The table is the profiler's first member, so the context is the profiler.
struct RecordingProfiler::Table {
    static RecordingProfiler& record(ZentraceContext* context, const ProfilerCall& call) {
        auto& self = *reinterpret_cast<RecordingProfiler*>(context);
        const std::lock_guard lock(self.mutex_);
        self.calls_.push_back(call);
        return self;
    }

    static u32 ZOR_STDCALL checkVersion(ZentraceContext* self, u32 a, u32 b, u32 c, u32 d) {
        return record(self, {.slot = Slot::CheckVersion, .number = a << 24 | b << 16 | c << 8 | d})
            .versionAnswer_;
    }
    static void enterZone(ZentraceContext* self, u32, u32, u32, u32, u32 flags, Text file, u32 line, u32*,
                          Text format, ...) {
        FILLED_IN(text);
        record(self, {Slot::EnterZone, text, file, line, nullptr, flags});
    }
    static void ZOR_STDCALL leaveZone(ZentraceContext* self, u32, u32, u32, Text file, u32 line) {
        record(self, {Slot::LeaveZone, "", file, line});
    }
    static void nameThread(ZentraceContext* self, u32, u32*, Text name, ...) {
        record(self, {Slot::NameThread, name});
    }
    static void nameLock(ZentraceContext* self, const void* lock, u32*, Text name, ...) {
        record(self, {Slot::NameLock, name, "", 0, lock});
    }
    static void beginLockWait(ZentraceContext* self, u32, u32, u32, Text file, u32 line, const void* lock,
                              u32*, Text format, ...) {
        FILLED_IN(text);
        record(self, {Slot::BeginLockWait, text, file, line, lock});
    }
    static void ZOR_STDCALL endLockWait(ZentraceContext* self, u32, u32, Text file, u32 line, u32*,
                                        const void* lock, u32 timedOut) {
        record(self, {Slot::EndLockWait, "", file, line, lock, timedOut});
    }
    static void setLockState(ZentraceContext* self, const void* lock, u32 state, Text file, u32 line, u32*,
                             Text format, ...) {
        FILLED_IN(text);
        record(self, {Slot::SetLockState, text, file, line, lock, state});
    }
    static void allocated(ZentraceContext* self, const void* block, u32 size, u32, Text file, u32 line, u32*,
                          Text format, ...) {
        FILLED_IN(text);
        record(self, {Slot::Allocated, text, file, line, block, size});
    }
    static void ZOR_STDCALL freed(ZentraceContext* self, const void* block, Text file, u32 line, u32*) {
        record(self, {Slot::Freed, "", file, line, block});
    }
    template <Slot Which>
    static void span(ZentraceContext* self, u32 low, u32 high, u32, u32, u32, Text file, u32 line, u32*,
                     Text text, ...) {
        record(self, {Which, text, file, line, nullptr, uint64_t{high} << 32 | low});
    }
    static void plot(ZentraceContext* self, u32, u32, u32 kind, u32, float value, u32*, Text format, ...) {
        FILLED_IN(text);
        record(self, {Slot::Plot, text, "", 0, nullptr, kind, value});
    }
    static u32 ZOR_STDCALL readTime(ZentraceContext* self, u32, u32) {
        record(self, {Slot::ReadTime});
        return Time;
    }
    static void accumulatedZone(ZentraceContext* self, uint64_t, uint64_t total, u32 count, u32, Text file,
                                u32 line, u32*, Text name, ...) {
        record(self, {Slot::AccumulatedZone, name, file, line, nullptr, count, double(total)});
    }
};

RecordingProfiler::RecordingProfiler(uint32_t versionAnswer) : versionAnswer_(versionAnswer) {
    const auto set = [this](Slot slot, auto* function) {
        table_[int(slot)] = reinterpret_cast<void*>(function);
    };
    set(Slot::CheckVersion, Table::checkVersion);
    set(Slot::EnterZone, Table::enterZone);
    set(Slot::LeaveZone, Table::leaveZone);
    set(Slot::NameThread, Table::nameThread);
    set(Slot::NameLock, Table::nameLock);
    set(Slot::BeginLockWait, Table::beginLockWait);
    set(Slot::EndLockWait, Table::endLockWait);
    set(Slot::SetLockState, Table::setLockState);
    set(Slot::Allocated, Table::allocated);
    set(Slot::Freed, Table::freed);
    set(Slot::BeginSpan, Table::span<Slot::BeginSpan>);
    set(Slot::EndSpan, Table::span<Slot::EndSpan>);
    set(Slot::Plot, Table::plot);
    set(Slot::ReadTime, Table::readTime);
    set(Slot::AccumulatedZone, Table::accumulatedZone);
    ZorUtilUseZentrace(reinterpret_cast<ZentraceContext*>(table_));
}

RecordingProfiler::~RecordingProfiler() {
    ZorUtilUseZentrace(nullptr);
}

std::vector<ProfilerCall> RecordingProfiler::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ProfilerCall> RecordingProfiler::calls(Slot slot) const {
    std::vector<ProfilerCall> found = calls();
    std::erase_if(found, [&](const ProfilerCall& call) { return call.slot != slot; });
    return found;
}

std::vector<std::string> RecordingProfiler::texts(Slot slot) const {
    std::vector<std::string> found;
    for (const ProfilerCall& call : calls(slot)) found.push_back(call.text);
    return found;
}

size_t RecordingProfiler::liveBlocks() const {
    std::set<const void*> live;
    for (const ProfilerCall& call : calls()) {
        if (call.slot == Slot::Allocated) live.insert(call.address);
        if (call.slot == Slot::Freed) live.erase(call.address);
    }
    return live.size();
}

void RecordingProfiler::clear() {
    const std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace test
