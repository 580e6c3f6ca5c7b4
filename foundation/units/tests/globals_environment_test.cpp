// Runs first in this program (file order): the start values come from the environment that the
// shared test main installs, before any fixture of this folder sets them.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/globals/testing/program_globals_testing.h"
#include "foundation/text/translation.h"
#include "foundation/units/locale_texts.h"
#include "foundation/units/unit_sets.h"

namespace foundation {
namespace {

TEST(GlobalsEnvironment, FirstTestSeesTheStartValues) {
    EXPECT_GE(globals_testing::EnvironmentSetUps, 1);
    EXPECT_FALSE(TranslationLoaded);
    EXPECT_FALSE(LocaleFormatLoaded);
    EXPECT_EQ(DecimalSeparator, ".");
    EXPECT_EQ(ThousandSeparator, " ");
    EXPECT_FALSE(UnitTextsLoaded);
    EXPECT_TRUE(std::all_of(UnitTexts.begin(), UnitTexts.end(), [](auto& p) { return p.first.empty(); }));
    EXPECT_FALSE(UnitSetsBuilt());
}

}  // namespace
}  // namespace foundation
