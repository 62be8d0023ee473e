/*
 * Adds up processor cycles per zone between successive laps and hands the totals to the profiler.
 * The constructor looks for a profiler once, so one that is installed later goes unnoticed by an
 * existing object.
 */
#include "vesk/video2/zones.h"

namespace zor::vesk {

ZoneTotals::ZoneTotals()
    : profiling_(zentrace::installed != nullptr),
      start_(profiling_ ? __builtin_ia32_rdtsc() : 0),
      lastLap_(start_) {}

void ZoneTotals::book(u32 zone) {
    const u64 now = __builtin_ia32_rdtsc();
    cycles_[zone] += now - lastLap_;
    // Each lap starts where the last one ended, so booking leaves no gap.
    lastLap_ = now;
    // Deblock and Prefetch get cycles but keep a count of 0.
    if (zone < Deblock) ++counts_[zone];
}

void ZoneTotals::vesk2EmitZones() const {
    using zentrace::Site;
    static constexpr const char* Names[ZoneCount] = {"DCT",  "Skip",    "Mo, No Resid",
                                                     "MDCT", "Deblock", "Prefetch"};
    static Site sites[ZoneCount] = {Site("expand2", 659), Site("expand2", 660), Site("expand2", 661),
                                    Site("expand2", 662), Site("expand2", 663), Site("expand2", 664)};
    for (u32 zone = 0; zone < ZoneCount; ++zone) {
        zentrace::accumulatedZone(sites[zone], start_, cycles_[zone], counts_[zone], Names[zone]);
    }
}

}  // namespace zor::vesk
