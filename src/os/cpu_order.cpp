/*
 * Orders logical processors so that separate cores come first and their hyper-threading siblings
 * last. One function works from known core and package masks, the other guesses from the count
 * alone.
 */
#include <algorithm>
#include <bit>

#include "os/topology.h"

namespace zor::os {

CpuOrder cpuOrderFromMasks(u32 count, std::span<const u32> cores, std::span<const u32> packages) {
    u32 allCores = 0;
    for (const u32 core : cores) allCores |= core;
    if (packages.empty()) packages = {&allCores, 1};

    CpuOrder order{};
    u32 front = 0;
    u32 back = count;
    // Fills from both ends: a core's lowest processor goes to the front, its siblings to the back.
    // Four processors with core masks 0b0011 and 0b1100 give 0, 2, 3, 1.
    for (auto package = packages.rbegin(); package != packages.rend(); ++package) {
        for (u32 left = *package; left != 0;) {
            const int first = std::countr_zero(left);
            left &= left - 1;
            if (front < count) order[front++] = u8(first);

            const auto core = std::ranges::find_if(cores, [&](u32 mask) { return mask >> first & 1; });
            for (int sibling = 31; core != cores.end() && sibling > first; sibling--) {
                if (!(*core >> sibling & 1)) continue;
                if (back > 0) order[--back] = u8(sibling);
                left &= ~(1u << sibling);
            }
        }
    }
    return order;
}

CpuOrder guessCpuOrder(u32 count, bool hyperThreading) {
    CpuOrder order{};
    if (!hyperThreading) {
        for (u32 i = 0; i < count; i++) order[i] = u8((i + 1) % count);
        return order;
    }
    const u32 start = count % 2;
    const u32 half = count / 2;
    if (start) order[0] = u8(count - 1);
    for (u32 i = 0; i < half; i++) {
        // The guess takes processor + half as the sibling. Eight processors give 1, 3, 0, 2, 6, 4,
        // 7, 5.
        const u32 oddsThenEvens = i < half / 2 ? 2 * i + 1 : 2 * i - half;
        const u32 processor = half % 2 ? (i + 1) % half : oddsThenEvens;
        order[start + i] = u8(processor);
        order[count - 1 - i] = u8(processor + half);
    }
    return order;
}

}  // namespace zor::os
