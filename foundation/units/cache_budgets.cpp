/*
 * Works out three cache budgets from the machine's physical memory and keeps them in globals.
 * CacheBudgetsFor is the pure calculation, and SetCacheBudgets feeds it the sysconf total.
 */
#include "foundation/units/cache_budgets.h"

#include <unistd.h>

#include <algorithm>

namespace foundation {

uint32_t SkyImageBudget = 0;
uint32_t TextureBudget = 0;
uint32_t SectorCacheBudget = 0;

namespace {

constexpr uint32_t kMiB = 0x100000;

uint32_t Budget(uint32_t physical, uint32_t base, uint32_t floor, uint32_t cap) {
    if (physical < 32 * kMiB) return floor;
    // For 64 MiB, a sixteenth is 4 MiB, giving 6, 6 and 8 MiB against caps of 12, 128 and 32.
    // Below 32 MiB the floors of 4, 4 and 6 MiB apply.
    return std::min(physical / 16 + base, cap);
}

}  // namespace

CacheBudgets CacheBudgetsFor(uint64_t physical_bytes) {
    // The budgets were laid out for a 32-bit count: clamping keeps 4 GiB and more from wrapping
    // to a small number.
    const auto physical = static_cast<uint32_t>(std::min<uint64_t>(physical_bytes, 0xFFFFFFFFu));
    return {Budget(physical, 2 * kMiB, 4 * kMiB, 12 * kMiB), Budget(physical, 2 * kMiB, 4 * kMiB, 128 * kMiB),
            Budget(physical, 4 * kMiB, 6 * kMiB, 32 * kMiB)};
}

void SetCacheBudgets() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    const uint64_t physical =
        pages > 0 && page_size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size) : 0;
    const CacheBudgets budgets = CacheBudgetsFor(physical);
    SkyImageBudget = budgets.sky_image;
    TextureBudget = budgets.texture;
    SectorCacheBudget = budgets.sector_cache;
}

void ResetCacheBudgets() {
    SkyImageBudget = 0;
    TextureBudget = 0;
    SectorCacheBudget = 0;
}

}  // namespace foundation
