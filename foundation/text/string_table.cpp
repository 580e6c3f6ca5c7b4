/*
 * Turns the compiled-in entry list into a cache addressed by index, filled on first use. The
 * end-marker entry's id sets the table length, capped at kMaximumCount. Each entry below that id
 * lands at id - kFirstId. Lookups go through TheStringTableCache, which loads the cache on demand.
 */
#include "foundation/text/string_table.h"

#include <algorithm>
#include <cstring>

namespace foundation {
namespace {

constexpr StringTableEntry kEntries[] = {
#include "resources/strings/string_table.inc"
};

constexpr int32_t kFirstId = 40000;
constexpr int32_t kMaximumCount = 25535;
constexpr const char* kEndMarkerText = "EndEndEndEnd";

bool IsEndMarker(const char* text) {
    const char* dollar = std::strchr(text, '$');
    return dollar && std::strcmp(dollar + 1, kEndMarkerText) == 0;
}

StringTableCache& Cache() {
    static StringTableCache cache;
    return cache;
}

}  // namespace

std::span<const StringTableEntry> StringTableEntries() { return kEntries; }

void LoadStringTable() {
    StringTableCache& cache = Cache();
    // A nonzero count means the cache is already filled, so loading runs once.
    if (cache.count != 0) return;
    int32_t count = kMaximumCount;
    for (const StringTableEntry& entry : kEntries) {
        if (IsEndMarker(entry.text)) {
            // For example, an end marker with id 41200 gives a count of 1200; entries at that id
            // or above are not stored.
            count = std::min(count, entry.id - kFirstId);
            break;
        }
    }
    cache.strings.assign(static_cast<size_t>(count), "");
    for (const StringTableEntry& entry : kEntries) {
        int32_t index = entry.id - kFirstId;
        // Ids in the gaps keep the empty text from assign, and ids below kFirstId are dropped.
        if (index >= 0 && index < count) cache.strings[static_cast<size_t>(index)] = entry.text;
    }
    cache.count = count;
}

const StringTableCache& TheStringTableCache() {
    LoadStringTable();
    return Cache();
}

const char* GetTableString(int32_t index) {
    const StringTableCache& cache = TheStringTableCache();
    // A negative or too-large index returns "" instead of reading outside the vector.
    if (index < 0 || index >= cache.count) return "";
    return cache.strings[static_cast<size_t>(index)];
}

}  // namespace foundation
