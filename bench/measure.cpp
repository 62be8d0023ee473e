/*
 * Takes the time and the memory of a job in separate passes. Five plain runs give the best time;
 * one more run, with a MemoryMeter hooked into zorutil, gives the peak and the allocations after
 * the first frame. The job's own frame count links the two: the time is divided by it, and the
 * meter reads it during each allocation. The yardstick uses the same timer on a JPEG decoded by
 * stb_image.
 */
#include "measure.h"

#include <zorutil/zorutil.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_MINGW_ENABLE_SSE2
#include <stb_image.h>

#include "inputs.h"

namespace {

// Deduces the signature from the slot itself and fills it with a function that returns a zero
// value.
template <class Result, class... Parameters>
void ignore(Result(ZOR_STDCALL*& slot)(Parameters...)) {
    slot = [](Parameters...) ZOR_STDCALL { return Result(); };
}

template <class... Parameters>
void doNothing(Parameters..., ...) {}

// Slots whose parameters end in an ellipsis do not match the overload above, so they get a
// function template of their own.
template <class... Parameters>
void ignore(void (*&slot)(Parameters..., ...)) {
    slot = doNothing<Parameters...>;
}

// A profiler that listens to the allocator alone.
struct MemoryMeter : ZentraceContext {
    std::map<const void*, uint32_t> blocks;
    uint64_t bytes = 0;
    uint64_t peak = 0;
    uint32_t laterAllocations = 0;
    const Progress& progress;

    explicit MemoryMeter(const Progress& ofJob) : ZentraceContext{}, progress(ofJob) {
        // Every other slot is filled before the context is handed over, because the library may
        // call any of them from then on.
        [](auto&... slots) { (ignore(slots), ...); }(checkVersion, enterZone, leaveZone, nameThread, nameLock,
                                                     beginLockWait, endLockWait, setLockState, beginSpan,
                                                     endSpan, plot, readTime, accumulatedZone);
        allocated = onAllocated;
        freed = onFreed;
        ZorUtilUseZentrace(this);
    }
    // Unhooks the meter when the job throws, too, so that the library is not left with a dangling
    // context.
    ~MemoryMeter() { ZorUtilUseZentrace(nullptr); }

    static void onAllocated(ZentraceContext* context, const void* block, uint32_t size, uint32_t, const char*,
                            uint32_t, uint32_t*, const char*, ...) {
        auto& meter = *static_cast<MemoryMeter*>(context);
        meter.blocks[block] = size;
        meter.bytes += size;
        meter.peak = std::max(meter.peak, meter.bytes);
        if (meter.progress.frames != 0) meter.laterAllocations++;
    }

    static void ZOR_STDCALL onFreed(ZentraceContext* context, const void* block, const char*, uint32_t,
                                    uint32_t*) {
        auto& meter = *static_cast<MemoryMeter*>(context);
        // Needs a block that onAllocated has recorded, since an empty node has no mapped value.
        meter.bytes -= meter.blocks.extract(block).mapped();
    }
};

double bestMilliseconds(const std::function<void()>& work) {
    std::chrono::duration<double, std::milli> best = std::chrono::hours(1);
    for (int run = 0; run < 5; run++) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min<decltype(best)>(best, std::chrono::steady_clock::now() - start);
    }
    return best.count();
}

}  // namespace

Measurement measure(const Job& job) {
    Progress progress;
    // The reset before each run keeps the count at that of one run instead of the sum of five.
    const double milliseconds = bestMilliseconds([&] { job(progress = {}); });

    // Apart from the timed runs, because the decoders read the clock for a profiler.
    const MemoryMeter meter(progress = {});
    job(progress);
    // Each block that the job allocates must be freed by its end, and bytes is then back at 0.
    if (meter.bytes != 0) throw std::runtime_error("the job leaves memory behind");
    // 60 ms over 30 frames gives 2 ms. A job that counts no frames is divided by 1, so its whole
    // time stands.
    return {milliseconds / std::max(progress.frames, 1u), double(meter.peak) / (1 << 20),
            meter.laterAllocations};
}

double measureYardstick(const std::string& jpegName) {
    // Read ahead of the timer, so that only the decoding counts.
    const Bytes jpeg = readFile(jpegName);
    return bestMilliseconds([&] {
        int width = 0, height = 0, channels = 0;
        stbi_image_free(stbi_load_from_memory(jpeg.data(), int(jpeg.size()), &width, &height, &channels, 4));
    });
}
