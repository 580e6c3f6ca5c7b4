#pragma once
// A fixture for the units tests: start values before and after each test, a small translation
// with the unit keys loaded first, and number-format texts set explicitly (never the machine's).

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/translation.h"
#include "foundation/units/locale_texts.h"
#include "foundation/units/testing/unit_translation.h"
#include "platform/testing/temp_folder.h"

namespace foundation::units_testing {

class UnitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_map_ = TranslationMap;
        previous_loaded_ = TranslationLoaded;
        SetUnitsStartValues();
        UseNumberFormat(".", ",");
        LoadFixtureTranslation(FixtureUnitTranslation());
    }
    void TearDown() override {
        SetUnitsStartValues();
        TranslationMap = previous_map_;
        TranslationLoaded = previous_loaded_;
    }

    // Writes `pairs` as a signed translation file and loads it, as the language choice does.
    void LoadFixtureTranslation(const Utf8TranslationPairs& pairs) {
        const std::string path =
            (folder_.Path() / ("fixture" + std::to_string(++files_) + ".trnmap")).string();
        ASSERT_TRUE(WriteTranslationFile(path, "Fixture", pairs));
        ASSERT_TRUE(LoadTranslationFile(path, true));
        TranslationLoaded = true;
    }

    // The user's number format, as the tests need it; the locale is not read afterwards.
    static void UseNumberFormat(const std::string& decimal, const std::string& thousands,
                                const std::string& positive = "+") {
        DecimalSeparator = decimal;
        ThousandSeparator = thousands;
        PositiveSign = positive;
        LocaleFormatLoaded = true;
    }

    testing_support::TempFolder folder_;
    int files_ = 0;
    TranslationPairs previous_map_;
    bool previous_loaded_ = false;
};

}  // namespace foundation::units_testing
