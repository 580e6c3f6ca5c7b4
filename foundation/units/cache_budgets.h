#pragma once
// Memory allowed to the program's three large caches, derived once at start-up from the
// machine's physical memory.

#include <cstdint>

namespace foundation {

// Byte counts, set by SetCacheBudgets and only read afterwards (0 before).
extern uint32_t SkyImageBudget;     // textures of the calibrated background sky images
extern uint32_t TextureBudget;      // textures of the 3-D body renderer
extern uint32_t SectorCacheBudget;  // loaded star sectors

struct CacheBudgets {
    uint32_t sky_image;
    uint32_t texture;
    uint32_t sector_cache;
};

// The budgets for `physical_bytes` of memory: a sixteenth of it plus a base each, a fixed
// floor below 32 MiB, and a cap. The count is clamped to 0xFFFFFFFF first, so large machines
// get the caps.
CacheBudgets CacheBudgetsFor(uint64_t physical_bytes);

// Sets the three budgets from the total physical memory. Runs once, in the program's entry.
void SetCacheBudgets();

// Back to 0, the value before SetCacheBudgets.
void ResetCacheBudgets();

}  // namespace foundation
