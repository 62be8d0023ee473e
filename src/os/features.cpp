/*
 * Asks CPUID which instruction sets the processor has and keeps two masks, one of what was
 * detected and one of what is in force. The host's control call changes only the second, so a
 * feature switched off can be switched on again.
 */
#include "os/features.h"

#include <cpuid.h>

#include <atomic>

namespace zor::os {
namespace {

constexpr u32 DetectionDone = 0x80000000;

std::atomic<u32> detected;
std::atomic<u32> inForce;

}  // namespace

u32 CpuDetectFeatures() {
    u32 eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(edx & bit_MMX)) return 0;

    // Each of these counts only on top of the one before.
    const struct {
        u32 present;
        u32 feature;
    } ladder[] = {{edx & bit_SSE, VeskFeatureSse},
                  {edx & bit_SSE2, VeskFeatureSse2},
                  {ecx & bit_SSE3, VeskFeatureSse3},
                  {ecx & bit_SSSE3, VeskFeatureSsse3}};
    u32 features = VeskFeatureMmx;
    for (const auto& step : ladder) {
        if (!step.present) break;
        features |= step.feature;
    }
    if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (edx & bit_3DNOW)) features |= VeskFeature3dNow;
    return features;
}

u32 featuresInForce() {
    if (detected == 0) {
        const u32 features = CpuDetectFeatures() | DetectionDone;
        // Stored before detected, whose nonzero value tells other threads that inForce is ready.
        inForce = features;
        detected = features;
    }
    return inForce;
}

}  // namespace zor::os

ZOR_API(uint32_t) VeskControlPlatformFeatures(uint32_t use, uint32_t dontUse) {
    using namespace zor::os;
    const u32 base = featuresInForce();
    // Undetected features can't be added, and dontUse wins where both arguments name a feature.
    return inForce = ((detected & use) | base) & ~(detected & dontUse);
}
