// The English translation that the build placed in the data folder against the keys the
// program's real sources use.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "datagen/trnmap/key_extraction.h"
#include "foundation/common/strtoken.h"
#include "foundation/text/message_box.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"

namespace trnmap {
namespace {

namespace fs = std::filesystem;

// Loads the English file the build produced into the global translation map for each test. It
// saves the map and the loaded flag first so that TearDown can put back what other tests in the
// process had.
class EnglishTranslationFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The source root comes from the environment, so outside CTest the fixture stops at once
        // with a hint instead of scanning some other folder.
        const char* source = std::getenv("NORVANE_SOURCE_DIR");
        ASSERT_TRUE(source) << "run through CTest";
        source_ = source;
        // A compile-time definition gives the path where the build wrote the English file.
        english_ = NORVANE_ENGLISH_TRNMAP;  // where the build placed it
        // These are saved before LoadTranslationFile, which replaces the global map; saving them
        // afterwards would keep the English map past this test.
        previous_map_ = foundation::TranslationMap;
        previous_loaded_ = foundation::TranslationLoaded;
        ASSERT_TRUE(foundation::LoadTranslationFile(english_, true)) << english_;
        foundation::TranslationLoaded = true;
        std::string error;
        // The overrides decide the expected value of every key that needs one, so a missing or
        // unreadable override file stops the fixture.
        ASSERT_TRUE(ReadOverrides(source_ / "resources/i18n/en-US.overrides", overrides_, error)) << error;
    }
    void TearDown() override {
        foundation::TranslationMap = previous_map_;
        foundation::TranslationLoaded = previous_loaded_;
    }

    fs::path source_;
    std::string english_;
    foundation::Utf8TranslationPairs overrides_;
    foundation::TranslationPairs previous_map_;
    bool previous_loaded_ = false;
};

// Every key of the real sources must be in the English file with exactly ExpectedEnglishValue. A
// missing key is reported with the file and line where it was first seen, and the loop goes on, so
// one run lists them all.
TEST_F(EnglishTranslationFile, HoldsEveryKeyOfTheSourcesWithItsValue) {
    ExtractedKeys keys = ExtractKeys(source_);
    EXPECT_THAT(keys.problems, ::testing::IsEmpty());
    ASSERT_FALSE(keys.keys.empty());
    for (const auto& [key, use] : keys.keys) {
        auto found = foundation::TranslationMap.find(key);
        if (found == foundation::TranslationMap.end()) {
            ADD_FAILURE() << use.file.string() << ":" << use.line << ": \""
                          << foundation::EscapeKeyValueText(key) << "\" is not in " << english_;
            continue;
        }
        // The map holds wide text, so the value is turned into UTF-8 before it is compared with
        // the UTF-8 expected value.
        EXPECT_EQ(foundation::WideToUtf8(found->second), ExpectedEnglishValue(key, overrides_))
            << use.file.string() << ":" << use.line;
    }
}

TEST_F(EnglishTranslationFile, HoldsTheFixedAndUnitKeys) {
    EXPECT_EQ(foundation::ReadLanguageName(english_), "English");
    EXPECT_FALSE(foundation::TranslationMap.contains("Language---"));
    for (const char* key : {"Langid---", "Langmess---", "LangRestart", "Message"})
        EXPECT_TRUE(foundation::TranslationMap.contains(key)) << key;
    EXPECT_EQ(foundation::LanguageTag(), "en-US");
    EXPECT_EQ(foundation::TranslateUtf8("Message"), "Message");
    // Each of TimeUnits1$..5$ and LengthUnits1$..5$ must equal its override; `at` throws when the
    // override file lacks one, which also fails the test.
    for (int i = 1; i <= 5; ++i) {
        for (std::string set : {"TimeUnits", "LengthUnits"}) {
            std::string key = set + std::to_string(i) + "$";
            EXPECT_EQ(foundation::TranslateUtf8(key), overrides_.at(key)) << key;
        }
    }
    // The values are joined with a '|' after each. A factor then matches only a whole field: for
    // example "s|sec|1" gives "s|sec|1|", which contains "|1|".
    std::string times;
    for (int i = 1; i <= 5; ++i)
        times += foundation::TranslateUtf8("TimeUnits" + std::to_string(i) + "$") + "|";
    for (const char* factor : {"|1|", "|60|", "|3600|", "|86400|", "|31557600|"})
        EXPECT_THAT(times, ::testing::HasSubstr(factor));
    for (const char* unit : {"degree", "degminute", "degsecond", "hour", "minute", "second", "rad",
                             "hourseparator", "N", "E", "S", "W"}) {
        std::string key = std::string("T$Unit_") + unit;
        // A "$TNF$" prefix is what the lookup returns for a key that is not in the map.
        EXPECT_FALSE(foundation::TranslateUtf8(key).starts_with("$TNF$")) << key;
    }
    // The parser tries hours first: no alternative may belong to both families.
    std::set<std::string> hour_family;
    // The alternatives are split at '|' with runs merged; quotes are not honoured.
    for (const char* unit : {"hour", "minute", "second"}) {
        for (const std::string& alternative : foundation::SplitFields(
                 foundation::TranslateUtf8(std::string("T$Unit_") + unit), '|', true, false))
            hour_family.insert(alternative);
    }
    for (const char* unit : {"degree", "degminute", "degsecond"}) {
        for (const std::string& alternative : foundation::SplitFields(
                 foundation::TranslateUtf8(std::string("T$Unit_") + unit), '|', true, false))
            EXPECT_FALSE(hour_family.contains(alternative)) << alternative;
    }
}

// The boxes shown while `boxes` lives are read back from it. The message and its caption must come
// out in English.
TEST_F(EnglishTranslationFile, ReportsLoadErrorsInEnglish) {
    foundation::ScriptedMessageBoxes boxes;
    foundation::ReportLoadError("dati\\comet.tab");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, u"Error loading dati\\comet.tab -1");
    EXPECT_EQ(boxes.Shown()[0].caption, u"Message");
}

}  // namespace
}  // namespace trnmap
