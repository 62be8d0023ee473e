// What a host gives the library: a message callback, a profiler, and its wishes about the processor.
#pragma once

#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "zorutil/vesk.h"
#include "zorutil/zentrace.h"

namespace test {

struct Message {
    uint32_t level;
    std::string text;  // "(null)" for none

    bool operator==(const Message&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Message& message) {
        return out << message.level << " \"" << message.text << '"';
    }
};

using Messages = std::vector<Message>;

// While it lives, records what MessageLog::callback receives.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();

    static uint8_t ZOR_STDCALL callback(const char* text, uint32_t level);

    Messages atLevel(uint32_t level) const;

    Messages all;
    std::function<bool(const Message&)> cancels;  // the answer; unset: never
};

enum class Slot {
    CheckVersion = 0,
    EnterZone = 20,
    LeaveZone = 21,
    NameThread = 22,
    NameLock = 23,
    BeginLockWait = 24,
    EndLockWait = 25,
    SetLockState = 27,
    Allocated = 28,
    Freed = 29,
    BeginSpan = 31,
    EndSpan = 32,
    Plot = 33,
    ReadTime = 42,
    AccumulatedZone = 47,
};

struct ProfilerCall {
    Slot slot;
    std::string text = {};  // the format with its arguments filled in
    std::string file = {};
    uint32_t line = 0;
    const void* address = nullptr;  // of a block or a lock
    uint64_t number = 0;            // flags, state, size, span id, plot kind, count, timed out, version
    double value = 0;               // of a plot; an accumulated zone's total
};

// While it lives, is the installed profiler and records every call. Its table is filled by slot number, not
// through the public structure, so that it checks that structure too.
class RecordingProfiler {
public:
    static constexpr uint32_t Time = 4711;

    explicit RecordingProfiler(uint32_t versionAnswer = 0);
    ~RecordingProfiler();

    std::vector<ProfilerCall> calls() const;
    std::vector<ProfilerCall> calls(Slot slot) const;
    std::vector<std::string> texts(Slot slot) const;
    size_t liveBlocks() const;  // allocated since the last clear() and not freed
    void clear();

private:
    struct Table;
    void* table_[48] = {};
    uint32_t versionAnswer_;
    mutable std::mutex mutex_;
    std::vector<ProfilerCall> calls_;
};

// Switches processor features off while it lives.
class WithoutFeatures {
public:
    explicit WithoutFeatures(uint32_t features) : features_(features) {
        VeskControlPlatformFeatures(0, features);
    }
    ~WithoutFeatures() { VeskControlPlatformFeatures(features_, 0); }

    static constexpr uint32_t All = 0x3F;

private:
    uint32_t features_;
};

}  // namespace test
