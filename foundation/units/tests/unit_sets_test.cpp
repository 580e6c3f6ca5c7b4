// Unit sets, the time steps of duration fields and the cache budgets.

#include "foundation/units/unit_sets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "foundation/units/cache_budgets.h"
#include "foundation/units/tests/units_fixture.h"

namespace foundation {
namespace {

using ::testing::ElementsAre;
using UnitSets = units_testing::UnitsTest;

// This gives each entry's names in entry order, so that the order and the grouping can be matched.
std::vector<std::vector<std::string>> NamesOf(const UnitSet& set) {
    std::vector<std::vector<std::string>> names;
    for (const UnitEntry& e : set.Entries()) names.push_back(e.names);
    return names;
}

std::vector<double> FactorsOf(const UnitSet& set) {
    std::vector<double> factors;
    for (const UnitEntry& e : set.Entries()) factors.push_back(e.factor);
    return factors;
}

// Entries come out sorted by factor, not in the order of the text: 1, 60, 3600. In "loose", "5"
// and ".5x" have no names in front of them, so only m and cm remain.
TEST_F(UnitSets, SpecificationGrammar) {
    const UnitSet set("h|3600|s|sec|1|min|60");
    EXPECT_THAT(FactorsOf(set), ElementsAre(1, 60, 3600));
    EXPECT_THAT(NamesOf(set), ElementsAre(ElementsAre("s", "sec"), ElementsAre("min"), ElementsAre("h")));

    // A leading "|" gives an empty first name; runs of "|" are one delimiter.
    const UnitSet leading("|1||km|1000");
    EXPECT_THAT(NamesOf(leading), ElementsAre(ElementsAre(""), ElementsAre("km")));
    // A factor without names is ignored; names after the last factor are dropped; a factor
    // token reads the number at its start.
    const UnitSet loose("5|m|1|.5x|cm|0.01|left|over");
    EXPECT_THAT(FactorsOf(loose), ElementsAre(0.01, 1));
    // Only the first line counts.
    EXPECT_THAT(FactorsOf(UnitSet("m|1\nkm|1000")), ElementsAre(1));
    EXPECT_TRUE(UnitSet("").Entries().empty());
}

// 500 s goes to hours: 3600/500 = 7.2 is less than 500/60 ≈ 8.3. The second argument of Format(30,
// 60) gives minutes. An empty set writes the number, a blank and an empty name.
TEST_F(UnitSets, FormatChoosesTheNearestUnit) {
    const UnitSet set("s|sec|1|min|60|h|3600");
    EXPECT_EQ(set.Format(90), "1.5 min");
    EXPECT_EQ(set.Format(500), "0.138889 h");
    EXPECT_EQ(set.Format(30, 60), "0.5 min");
    EXPECT_EQ(set.Format(60), "1 min");
    EXPECT_EQ(set.Format(7200), "2 h");
    EXPECT_EQ(set.Format(1e6), "277.7778 h");
    EXPECT_EQ(set.Format(0), "0 s");
    EXPECT_EQ(set.Format(-90), "-1.5 min");
    EXPECT_EQ(set.Format(std::nan("")), "nan");
    EXPECT_EQ(set.Format(std::numeric_limits<double>::infinity()), "+inf");
    EXPECT_EQ(set.Format(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(UnitSet("").Format(2), "2 ");
    EXPECT_EQ(UnitSet("km|1000").Format(2), "0.002 km");
}

// A bare number is read with factor 1. Refused texts leave the value untouched. FactorOf trims
// blanks, gives 1 for an empty name and 0 for an unknown one. A name listed under both 0 and 2
// gives 2.
TEST_F(UnitSets, ParseTakesANumberAndOneKnownUnit) {
    const UnitSet set("s|sec|1|min|60|h|3600");
    double value = -1;
    EXPECT_TRUE(set.Parse("12", value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(set.Parse(" 12  min ", value));
    EXPECT_EQ(value, 720);
    EXPECT_TRUE(set.Parse("1.5 sec", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(set.Parse("nan", value));
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(set.Parse("-inf", value));
    EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
    for (const char* refused : {"12 xyz", "min", "", "5 min 30 s", "12 MIN"}) {
        value = -1;
        EXPECT_FALSE(set.Parse(refused, value)) << refused;
        EXPECT_EQ(value, -1) << refused;
    }
    EXPECT_EQ(set.FactorOf(""), 1);
    EXPECT_EQ(set.FactorOf("  "), 1);
    EXPECT_EQ(set.FactorOf(" sec "), 1);
    EXPECT_EQ(set.FactorOf("h"), 3600);
    EXPECT_EQ(set.FactorOf("hours"), 0);
    EXPECT_EQ(UnitSet("x|zero|0|x|2").FactorOf("x"), 2);
    EXPECT_EQ(UnitSet("zero|0").FactorOf("zero"), 0);
}

// ParseNumberText gives 0 when a unit follows the number, and ParseTimeText gives 0 for text it
// cannot read. The second argument of the InUnit forms forces factor 1.
TEST_F(UnitSets, ProgramSetsComeFromTheTranslation) {
    EXPECT_EQ(ParseTimeText("2 day"), 172800);
    EXPECT_EQ(ParseLengthText("3 km"), 3000);
    EXPECT_EQ(ParseNumberText("3.5"), 3.5);
    EXPECT_EQ(ParseNumberText("3.5 km"), 0);
    EXPECT_EQ(ParseTimeText("soon"), 0);
    EXPECT_TRUE(IsValidTimeText("1 y"));
    EXPECT_FALSE(IsValidTimeText("1 km"));
    EXPECT_TRUE(IsValidLengthText("1 AU"));
    EXPECT_EQ(FormatTimeText(120), "2 min");
    EXPECT_EQ(FormatTimeInUnit(120, 1), "120 s");
    EXPECT_EQ(FormatLengthText(0.05), "5 cm");
    EXPECT_EQ(FormatLengthInUnit(1500, 1), "1500 m");
}

// A 4-byte span gets "1.5" and its terminator, and buffer[4] keeps its '#'. Both calls return 1,
// not the length written.
TEST_F(UnitSets, LengthIntoVariantsCutToTheBuffer) {
    std::array<char, 12> buffer;
    buffer.fill('#');
    EXPECT_EQ(FormatLengthInto(std::span(buffer).first(4), 1500), 1);
    EXPECT_STREQ(buffer.data(), "1.5");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_EQ(FormatLengthInUnitInto(buffer, 1500, 1), 1);
    EXPECT_STREQ(buffer.data(), "1500 m");
}

TEST_F(UnitSets, SetsAreBuiltOnceAndKeptAcrossTranslations) {
    EXPECT_EQ(FormatTimeText(90), "1.5 min");
    auto other = units_testing::FixtureUnitTranslation();
    other["TimeUnits2$"] = "Minuten|60";
    LoadFixtureTranslation(other);
    EXPECT_EQ(FormatTimeText(90), "1.5 min");
    // Resetting the start values lets the next use build the sets again, from the translation that
    // is loaded now.
    SetUnitsStartValues();
    EXPECT_EQ(FormatTimeText(90), "1.5 Minuten");
}

// Row 0 is a zero step and row 57 is the 0/0 terminator. The loop checks that the products
// multiple × unit grow strictly through the step rows.
TEST(TimeStepTableRows, AreTheFiftySevenStepsAndTheTerminator) {
    EXPECT_EQ(TimeStepTable[0].multiple * TimeStepTable[0].unit, 0);
    EXPECT_EQ(TimeStepTable[1].multiple * TimeStepTable[1].unit, 0.1);
    EXPECT_EQ(TimeStepTable[18].unit, 60);
    EXPECT_EQ(TimeStepTable[28].unit, 3600);
    EXPECT_EQ(TimeStepTable[37].unit, 86400);
    EXPECT_EQ(TimeStepTable[49].unit, 31557600);
    EXPECT_EQ(TimeStepTable[56].multiple, 50);
    EXPECT_EQ(TimeStepTable[57].multiple, 0);
    EXPECT_EQ(TimeStepTable[57].unit, 0);
    for (size_t row = 1; row < kTimeStepCount; ++row) {
        EXPECT_LT(TimeStepTable[row - 1].multiple * TimeStepTable[row - 1].unit,
                  TimeStepTable[row].multiple * TimeStepTable[row].unit)
            << row;
    }
}

// --- with the English translation that the build generates ---

class EnglishTimeSteps : public units_testing::UnitsTest {
  protected:
    void SetUp() override {
        UnitsTest::SetUp();
        // NORVANE_ENGLISH_TRNMAP is the path of the English translation, set at build time.
        ASSERT_TRUE(LoadTranslationFile(NORVANE_ENGLISH_TRNMAP, true)) << NORVANE_ENGLISH_TRNMAP;
        TranslationLoaded = true;
    }
};

// At the 50-year top, stepping up stays put. Below zero is reached only when negatives are
// allowed: -0.1 s goes down to -0.15 s, and -1 y without negatives goes to 0 s. Text that cannot
// be read counts as 0. Steps move across units: 45 s goes up to 1 min and 200 d to 1 y.
TEST_F(EnglishTimeSteps, StepUpAndDown) {
    struct Step {
        const char* from;
        bool up;
        bool negatives;
        const char* to;
    };
    const Step steps[] = {
        {"0", true, false, "0.1 s"},        {"40 y", true, false, "50 y"},
        {"50 y", true, false, "50 y"},      {"0.1 s", false, false, "0 s"},
        {"0", false, false, "0 s"},         {"0", false, true, "-0.1 s"},
        {"-0.1 s", true, true, "0 s"},      {"-0.1 s", false, true, "-0.15 s"},
        {"45 s", true, false, "1 min"},     {"1 min", true, false, "1.5 min"},
        {"1.5 min", false, false, "1 min"}, {"nonsense", true, false, "0.1 s"},
        {"18 h", true, false, "1 d"},       {"200 d", true, false, "1 y"},
        {"-50 y", false, true, "-50 y"},    {"-1 y", false, false, "0 s"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.up ? StepTimeTextUp(s.from, s.negatives) : StepTimeTextDown(s.from, s.negatives), s.to)
            << s.from << (s.up ? " up" : " down");
    }
}

// When the text disagrees with the stored number, the stored 120 wins and the text is rewritten.
// 120.00001 keeps "2 min" and returns 120. A stored number that cannot be read gives 0 and "0 s".
TEST_F(EnglishTimeSteps, ReconcileFallsBackToTheStoredNumber) {
    std::string text = "3 min";
    EXPECT_EQ(ReconcileTimeText(text, "120"), 120);
    EXPECT_EQ(text, "2 min");
    text = "2 min";
    EXPECT_EQ(ReconcileTimeText(text, "120.00001"), 120);
    EXPECT_EQ(text, "2 min");
    text = "2 min";
    EXPECT_EQ(ReconcileTimeText(text, "none"), 0);
    EXPECT_EQ(text, "0 s");
}

TEST_F(EnglishTimeSteps, StartTextsOfAnimationAndMovieParse) {
    EXPECT_EQ(ParseTimeText("1 s"), 1);
    EXPECT_EQ(ParseTimeText("15 s"), 15);
}

// --- cache budgets ---

constexpr uint32_t kMiB = 0x100000;

// The budgets stop growing from 2048 MiB up.
TEST(CacheBudgets, FollowThePhysicalMemory) {
    struct Case {
        uint64_t memory;
        uint32_t sky, texture, sector;
    };
    const Case cases[] = {
        {16ull * kMiB, 4 * kMiB, 4 * kMiB, 6 * kMiB},
        {64ull * kMiB, 6 * kMiB, 6 * kMiB, 8 * kMiB},
        {2048ull * kMiB, 12 * kMiB, 128 * kMiB, 32 * kMiB},
        {4096ull * kMiB, 12 * kMiB, 128 * kMiB, 32 * kMiB},  // would wrap to 0 in 32 bits
        {8192ull * kMiB, 12 * kMiB, 128 * kMiB, 32 * kMiB},
    };
    for (const Case& c : cases) {
        const CacheBudgets budgets = CacheBudgetsFor(c.memory);
        EXPECT_EQ(budgets.sky_image, c.sky) << c.memory;
        EXPECT_EQ(budgets.texture, c.texture) << c.memory;
        EXPECT_EQ(budgets.sector_cache, c.sector) << c.memory;
    }
}

// The machine's memory is not known in advance, so only bounds are checked. After the reset the
// texture budget must read 0.
TEST(CacheBudgets, SetFromThisMachine) {
    SetCacheBudgets();
    EXPECT_GE(SkyImageBudget, 4 * kMiB);
    EXPECT_LE(SkyImageBudget, 12 * kMiB);
    EXPECT_GE(TextureBudget, 4 * kMiB);
    EXPECT_GE(SectorCacheBudget, 6 * kMiB);
    ResetCacheBudgets();
    EXPECT_EQ(TextureBudget, 0u);
}

}  // namespace
}  // namespace foundation
