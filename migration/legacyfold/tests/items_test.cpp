// The reader of old equipment files and the value texts of the three kinds.

#include "migration/legacyfold/items.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "migration/legacyfold/tests/installation.h"

namespace {

using namespace legacyfold;
using legacyfold_test::EquipmentFile;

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

}  // namespace
