#include "os/topology.h"

#include <cpuid.h>
#include <windows.h>

#include <algorithm>

#include "os/heap.h"
#include "os/optional_function.h"

namespace zor::os {
namespace {

using Record = SYSTEM_LOGICAL_PROCESSOR_INFORMATION;

struct MaskList {
    u32 masks[MaxProcessors] = {};
    u32 count = 0;

    std::span<const u32> span() const { return {masks, count}; }
};

void collectMasks(u32 limit, MaskList& cores, MaskList& packages) {
    static OptionalFunction<BOOL WINAPI(Record*, DWORD*)> information("GetLogicalProcessorInformation");
    auto* ask = information.get();
    DWORD bytes = 0;
    if (!ask || ask(nullptr, &bytes) || bytes == 0) return;
    auto* records = static_cast<Record*>(heapAllocate(bytes));
    if (!records) return;
    if (!ask(records, &bytes)) bytes = 0;
    for (const Record& record : std::span(records, bytes / sizeof(Record))) {
        const bool isCore = record.Relationship == RelationProcessorCore;
        if (!isCore && record.Relationship != RelationProcessorPackage) continue;
        MaskList& list = isCore ? cores : packages;
        if (list.count < limit) list.masks[list.count++] = u32(record.ProcessorMask);
    }
    heapFree(records);
}

bool hasHyperThreading() {
    constexpr u32 HyperThreadingBit = 1u << 28;
    u32 eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & HyperThreadingBit);
}

CpuTopology findTopology() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const u32 count = std::clamp<u32>(system.dwNumberOfProcessors, 1, MaxProcessors);
    MaskList cores;
    MaskList packages;
    collectMasks(count, cores, packages);
    if (cores.count == 0 && packages.count == 0) return {count, guessCpuOrder(count, hasHyperThreading())};
    return {count, cpuOrderFromMasks(count, cores.span(), packages.span())};
}

}  // namespace

const CpuTopology& CpuTopologyInit() {
    static Once once;
    static CpuTopology topology;
    once.run([] { topology = findTopology(); });
    return topology;
}

}  // namespace zor::os
