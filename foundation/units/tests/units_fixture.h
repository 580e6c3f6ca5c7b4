#pragma once
// A fixture for the units tests: start values before and after each test, a small translation
// with the unit keys loaded first, and number-format texts set explicitly (never the machine's).

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/translation.h"
#include "foundation/units/locale_texts.h"
#include "platform/testing/temp_folder.h"

namespace foundation::units_testing {

// The unit keys as the English translation has them, with a distinctive time set.
inline Utf8TranslationPairs FixtureUnitTranslation() {
    return {
        {"TimeUnits1$", "s|sec|1"},
        {"TimeUnits2$", "min|60"},
        {"TimeUnits3$", "h|3600"},
        {"TimeUnits4$", "d|day|86400"},
        {"TimeUnits5$", "y|yr|31557600"},
        {"LengthUnits1$", "mm|0.001"},
        {"LengthUnits2$", "cm|0.01"},
        {"LengthUnits3$", "m|1"},
        {"LengthUnits4$", "km|1000"},
        {"LengthUnits5$", "AU|au|149597870660"},
        {"T$Unit_degree", "\xC2\xB0|deg"},
        {"T$Unit_degminute", "'|\xE2\x80\xB2|arcmin"},
        {"T$Unit_degsecond", "''|\"|\xE2\x80\xB3|arcsec"},
        {"T$Unit_hour", "h"},
        {"T$Unit_minute", "m"},
        {"T$Unit_second", "s"},
        {"T$Unit_rad", "rad"},
        {"T$Unit_hourseparator", ":"},
        {"T$Unit_N", "N"},
        {"T$Unit_E", "E"},
        {"T$Unit_S", "S"},
        {"T$Unit_W", "W"},
    };
}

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
