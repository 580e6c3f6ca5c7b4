#include "foundation/text/string_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace foundation {
namespace {

TEST(StringTable, FetchesTextsByIndex) {
    EXPECT_STREQ(GetTableString(402), "40402$Error loading %s %d");
    EXPECT_STREQ(GetTableString(80), "40080$Starting Norvane");
    // Inside the table without an entry, then at and past the end, and below it.
    EXPECT_STREQ(GetTableString(401), "");
    const int32_t count = TheStringTableCache().count;
    EXPECT_EQ(count, 3999);
    EXPECT_STREQ(GetTableString(count - 1), "");
    EXPECT_STREQ(GetTableString(count), "");
    EXPECT_STREQ(GetTableString(count + 1000000), "");
    EXPECT_STREQ(GetTableString(-1), "");
    LoadStringTable();  // a second load changes nothing
    EXPECT_EQ(TheStringTableCache().count, count);
}

TEST(StringTable, EntriesAreWellFormed) {
    std::set<int32_t> ids;
    const auto entries = StringTableEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_STREQ(entries.back().text, "43999$EndEndEndEnd");
    for (const StringTableEntry& entry : entries) {
        SCOPED_TRACE(entry.id);
        EXPECT_TRUE(ids.insert(entry.id).second) << "id twice";
        EXPECT_GE(entry.id, 40000);
        EXPECT_LE(entry.id, 43999);
        std::string text = entry.text;
        EXPECT_LT(text.size(), 1024u);
        for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
        // The body names are keys of their own ("42000+i$...").
        if (entry.id < 43500 || entry.id > 43686) {
            EXPECT_EQ(text.rfind(std::to_string(entry.id) + "$", 0), 0u) << text;
        }
        // Every text but the end marker is cached under its id.
        if (entry.id != 43999) {
            EXPECT_STREQ(GetTableString(entry.id - 40000), entry.text);
        }
    }
}

}  // namespace
}  // namespace foundation
