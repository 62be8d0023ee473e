// The order in which threads are spread over the logical processors.
#pragma once

#include <array>
#include <span>

#include "os/types.h"

namespace zor::os {

constexpr u32 MaxProcessors = 64;

// The first processor of every core, then their hyper-threading siblings.
using CpuOrder = std::array<u8, MaxProcessors>;

struct CpuTopology {
    u32 logicalCount = 1;
    CpuOrder order{};
};

// This machine's, found at the first call.
const CpuTopology& CpuTopologyInit();

// The order of count processors from the system's masks of cores and packages.
CpuOrder cpuOrderFromMasks(u32 count, std::span<const u32> cores, std::span<const u32> packages);

// The order for a system that does not tell.
CpuOrder guessCpuOrder(u32 count, bool hyperThreading);

}  // namespace zor::os
