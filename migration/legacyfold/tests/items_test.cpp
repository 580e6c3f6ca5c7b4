// The reader of old equipment files and the value texts of the three kinds.

#include "migration/legacyfold/items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "migration/legacyfold/file_access.h"
#include "migration/legacyfold/tests/installation.h"
#include "platform/testing/allocation_count.h"
#include "platform/testing/odd_files.h"
#include "platform/testing/temp_folder.h"

namespace {

using namespace legacyfold;
using legacyfold_test::EquipmentFile;
using legacyfold_test::Int32Bytes;

TEST(LegacyfoldItems, ValueTexts) {
    EXPECT_EQ(ValueText(TEyepiece{25, 52}), "f 25.000 A 52.000");
    EXPECT_EQ(ValueText(TTelescope{1000, 200}), "F 1000.000 D 200.000");
    EXPECT_EQ(ValueText(TSensor{4.8, 3.6}), "S 4.800 3.600");
    EXPECT_EQ(ValueText(TEyepiece{-0.0004, 1e6}), "f -0.000 A 1000000.000");
}

TEST(LegacyfoldItems, ValueTextsIgnoreTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    const std::string text = ValueText(TSensor{4.8, 3.6});
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(text, "S 4.800 3.600");
}

TEST(LegacyfoldItems, DecodeOldItemsReadsToTheEndWhateverTheCount) {
    for (int32_t count : {0, 1, 99, -7}) {
        const auto decoded =
            DecodeOldItems<TEyepiece>(EquipmentFile(count, {{"B", 1, 2}, {"A", 3, 4}, {"B", 5, 6}}));
        EXPECT_TRUE(decoded.complete);
        ASSERT_EQ(decoded.items.size(), 2u);
        EXPECT_EQ(decoded.items.at("A").focalLength, 3);
        // A later entry of a name replaces the earlier one.
        EXPECT_EQ(decoded.items.at("B").apparentField, 6);
    }
}

TEST(LegacyfoldItems, DecodeOldItemsStopsAtACutEntry) {
    const std::string one = EquipmentFile(1, {{"One", 1, 2}});
    const std::string name_4096(4096, 'n');
    struct Case {
        const char* what;
        std::string bytes;
        size_t items;
        bool complete;
    };
    const Case cases[] = {
        {"no count", "", 0, false},
        {"count only", one.substr(0, 4), 0, true},
        {"cut in the values", one.substr(0, one.size() - 1), 0, false},
        {"cut in the name", one + "Tw", 1, false},
        {"empty name", one + std::string(1, '\0') + std::string(16, '\0'), 2, true},
        {"name of 4096 bytes", one + name_4096 + std::string(17, '\0'), 2, true},
        {"name of 4097 bytes", one + name_4096 + "n" + std::string(17, '\0'), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto decoded = DecodeOldItems<TSensor>(c.bytes);
        EXPECT_EQ(decoded.items.size(), c.items);
        EXPECT_EQ(decoded.complete, c.complete);
    }
}

// The table of damaged and odd files every reader of outside bytes is tried with, through the
// file access and the equipment decoder: whatever is not a regular file that reads whole is
// refused before a byte is decoded, and a short file never yields a record.
TEST(LegacyfoldItems, DamagedAndOddFiles) {
    testing_support::TempFolder folder;
    const std::string record = EquipmentFile(1, {{"Plossl", 25, 52}});
    const std::string overflow = Int32Bytes(std::numeric_limits<int32_t>::min()) + record.substr(4);
    struct Case {
        const char* what;
        std::filesystem::path path;
        bool reads;  // ReadFileBytes and ReadTextLines give the bytes
        size_t items;
        bool complete;
    };
    const Case cases[] = {
        {"empty", folder.Write("empty", ""), true, 0, false},
        {"one byte short of a record", folder.Write("short", record.substr(0, record.size() - 1)), true, 0,
         false},
        {"exactly a record", folder.Write("record", record), true, 1, true},
        {"a count beyond 32 bits", folder.Write("overflow", overflow), true, 1, true},
        {"a folder", testing_support::MakeFolderAt(folder.Path() / "folder"), false, 0, false},
        {"a FIFO", testing_support::MakeFifoAt(folder.Path() / "fifo"), false, 0, false},
        {"unreadable", testing_support::MakeReadErrorAt(folder.Path() / "unreadable"), false, 0, false},
        {"over the limit",
         testing_support::MakeSparseFileAt(folder.Path() / "huge", (uint64_t{256} << 20) + 1), false, 0,
         false},
    };
    testing_support::FifoWatchdog watchdog(folder.Path() / "fifo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        norvane_testing::ResetLargestAllocation();
        const std::optional<std::string> bytes = ReadFileBytes(c.path.string());
        const bool lines = ReadTextLines(c.path.string()).has_value();
        // Nothing is allocated by what the bytes claim, nor for a file that is refused.
        EXPECT_LE(norvane_testing::LargestAllocation(), std::max<size_t>(bytes ? bytes->size() : 0, 4096));
        EXPECT_EQ(bytes.has_value(), c.reads);
        EXPECT_EQ(lines, c.reads);
        if (!bytes) continue;
        // A copy of exactly the file's size, so that a read past it is seen.
        const std::unique_ptr<char[]> exact(new char[bytes->size()]);
        std::copy(bytes->begin(), bytes->end(), exact.get());
        norvane_testing::ResetLargestAllocation();
        const auto decoded = DecodeOldItems<TEyepiece>(std::string_view(exact.get(), bytes->size()));
        EXPECT_LE(norvane_testing::LargestAllocation(), 4096u);
        EXPECT_EQ(decoded.items.size(), c.items);
        EXPECT_EQ(decoded.complete, c.complete);
    }
    EXPECT_FALSE(watchdog.Fired()) << "a reader blocked on the FIFO";
}

}  // namespace
