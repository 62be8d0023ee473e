#include "core/timer.h"

#include "os/clock.h"
#include "os/once.h"
#include "os/settings.h"

namespace zor {
namespace {

constexpr i32 LargestDrift = 200;

constexpr bool liesBehind(u32 value, u32 last) {
    return value - last > 0xC0000000;
}

}  // namespace

u32 SteadyMilliseconds::fromCounter(u32 milliseconds, u32 tickCount) {
    const u32 last = last_;
    u32 value = milliseconds + offset_;
    const i32 drift = i32((tickCount - lastTickCount_) - (value - last));
    if (drift > LargestDrift || drift < -LargestDrift) {
        value += u32(drift);
        offset_ = value - milliseconds;
    }
    if (liesBehind(value, last)) return last;
    lastTickCount_ = tickCount;
    return last_ = value;
}

u32 SteadyMilliseconds::accept(u32 milliseconds) {
    const u32 last = last_;
    return liesBehind(milliseconds, last) ? last : last_ = milliseconds;
}

}  // namespace zor

using namespace zor;

ZOR_API(uint32_t) ZorTimerRead() {
    static os::Once once;
    static SteadyMilliseconds clock;
    static u64 frequency;  // 0: the multimedia timer serves
    static u64 start;

    bool first = false;
    once.run([&] {
        frequency = os::environmentFlag("ZOR_USE_TGT") ? 0 : os::counterFrequency();
        start = frequency != 0 ? os::counterTicks() : os::multimediaTime();
        clock.start(os::tickCount());
        first = true;
    });
    if (first) return 0;
    if (frequency == 0) return clock.accept(os::multimediaTime() - u32(start));
    return clock.fromCounter(u32((os::counterTicks() - start) * 1000 / frequency), os::tickCount());
}

ZOR_API(uint32_t) is_64bit() {
    return os::runsUnderWow64();
}
