// Where the macroblock loop spends its time, for the host's profiler.
#pragma once

#include "core/profiler.h"
#include "vesk/video2/records.h"

namespace zor::vesk {

// Reads no time while no profiler is installed.
class ZoneTotals {
public:
    // The zones before these are the macroblock kinds.
    enum : u32 { Deblock = MotionWithResidual + 1, Prefetch, ZoneCount };

    ZoneTotals();

    // Books the time since the last call.
    void lap(u32 zone) {
        if (profiling_) book(zone);
    }

    void vesk2EmitZones() const;

private:
    void book(u32 zone);

    bool profiling_;
    u64 start_;
    u64 lastLap_;
    u64 cycles_[ZoneCount] = {};
    u32 counts_[ZoneCount] = {};
};

}  // namespace zor::vesk
