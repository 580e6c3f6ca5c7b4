#pragma once
// The numbered texts of the program (ids 40000 up), each a translation key such as
// "40402$Error loading %s %d". The table is constant data compiled into the program; fetch a
// key by index (id - 40000) and translate it.

#include <cstdint>
#include <span>
#include <vector>

namespace foundation {

struct StringTableEntry {
    int32_t id;
    const char* text;
};

struct StringTableCache {
    int32_t count = 0;                 // texts in the table (0 until loaded)
    std::vector<const char*> strings;  // by index; "" for ids without an entry
};

// The entries as written in the resources, end marker included.
std::span<const StringTableEntry> StringTableEntries();

// Fills the cache when it is empty.
void LoadStringTable();
// The cache, loaded.
const StringTableCache& TheStringTableCache();
// The text of index `index` (id - 40000); "" for an id without an entry and for an index
// outside the table.
const char* GetTableString(int32_t index);

}  // namespace foundation
