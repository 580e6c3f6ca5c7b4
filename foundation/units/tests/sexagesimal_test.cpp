// Sexagesimal texts: the flag-driven formatter and parser with the translated symbols.

#include "foundation/units/sexagesimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/units/tests/units_fixture.h"
#include "foundation/units/unit_sets.h"

namespace foundation {
namespace {

// Each angle is in radians. One hour is 2π/24 = π/12 because 24 hours make a full turn.
constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kArcMinute = kDegree / 60;
constexpr double kArcSecond = kDegree / 3600;
constexpr double kHour = kPi / 12;

using Sexagesimal = units_testing::UnitsTest;

// The fields are passed to FormatSexagesimal in this order. In the rows, the low bits pick degrees
// (0x1), hours (0x2), radians (0x4) or hours with the separator (0x8). 0x10 adds a plus sign, 0x20
// and 0x40 write E/W and N/S letters, 0x80 writes blanks or nothing where symbols would go, and
// the bits from 0x100 up pick ranges and pad widths.
struct FormatCase {
    double angle;
    uint32_t flags;
    uint32_t parts;
    int32_t decimals;
    int32_t max_digits;
    bool pad;
    bool trim;
    const char* expected;
};

// Worked carry: 59.9996 arcseconds at 3 decimals rounds to 60.000. That carries into 60 arcminutes
// and then into the degrees, so 12°59'59.9996'' becomes 13°00'00.000''. An empty expected text
// marks flag combinations the formatter refuses.
TEST_F(Sexagesimal, FormatsTheCasesOfEveryFlag) {
    const double nan = std::nan("");
    const FormatCase cases[] = {
        // Spacing, trimmed and not.
        {12.5 * kDegree, 0x81, 2, 1, 0, false, false, "12 30 00.0"},
        {12.5 * kDegree, 0x81, 2, 1, 0, false, true, "12 30 00"},
        // The rounding carries into the minutes and degrees: never 60 seconds.
        {12 * kDegree + 59 * kArcMinute + 59.9996 * kArcSecond, 0x1, 2, 3, 0, false, false,
         "13\xC2\xB0"
         "00'00.000''"},
        // Leading zero parts are left out unless padded with the width of the range.
        {5 * kArcMinute, 0x1, 2, 0, 0, false, false, "5'00''"},
        {5 * kArcMinute, 0x1001, 2, 0, 0, true, false,
         "000\xC2\xB0"
         "05'00''"},
        {5 * kArcMinute, 0x2001, 2, 0, 0, true, false,
         "00\xC2\xB0"
         "05'00''"},
        // The rounding is not wrapped again.
        {2 * kPi - 1e-9, 0x102, 2, 0, 0, false, false, "24h00m00s"},
        {3 * kPi / 2, 0x201, 0, 0, 0, false, false, "-90\xC2\xB0"},
        {-kPi, 0x201, 0, 0, 0, false, false, "180\xC2\xB0"},
        {-kPi / 2, 0x101, 0, 0, 0, false, false, "270\xC2\xB0"},
        {4 * kPi, 0x401, 0, 0, 0, false, false, "360\xC2\xB0"},
        {kPi, 0x4001, 0, 0, 0, false, false, "90\xC2\xB0"},
        // NaN: "nan" for each number written.
        {nan, 0x1, 2, 0, 0, false, false, "nan''"},
        {nan, 0x1, 2, 0, 0, true, false, "nan\xC2\xB0nan'nan''"},
        // Sign styles.
        {-2.5 * kDegree, 0x1, 0, 1, 0, false, false, "-2.5\xC2\xB0"},
        {2.5 * kDegree, 0x11, 0, 1, 0, false, false, "+2.5\xC2\xB0"},
        {-2.5 * kDegree, 0x11, 0, 1, 0, false, false, "-2.5\xC2\xB0"},
        {2.5 * kDegree, 0x21, 0, 1, 0, false, false,
         "2.5\xC2\xB0"
         "E"},
        {-2.5 * kDegree, 0x21, 0, 1, 0, false, false, "2.5\xC2\xB0W"},
        {2.5 * kDegree, 0x41, 0, 1, 0, false, false, "2.5\xC2\xB0N"},
        {-2.5 * kDegree, 0x41, 0, 1, 0, false, false, "2.5\xC2\xB0S"},
        // Hours with the separator; radians.
        {12.5 * kHour, 0x8, 2, 0, 0, false, false, "12:30:00"},
        {12.5 * kHour, 0x8, 1, 0, 0, false, false, "12:30"},
        {1.5, 0x4, 0, 2, 0, false, false, "1.50rad"},
        {1.5, 0x84, 0, 2, 0, false, false, "1.50"},
        {0.26, 0x104, 0, 1, 0, true, false, "0.3rad"},
        // One sub-part: the zero minutes are written rather than nothing.
        {0.0, 0x1, 1, 0, 0, false, false, "0'"},
        {90.5 * kDegree, 0x1, 1, 1, 0, false, false,
         "90\xC2\xB0"
         "30.0'"},
        // Digit budgets: the status bar (3) and the field-of-view fields (4).
        {5.3 * kArcSecond, 0x1, 2, 1, 3, false, true, "5''"},
        {1 * kDegree + 2 * kArcMinute + 5 * kArcSecond, 0x1, 2, 1, 3, false, true,
         "1\xC2\xB0"
         "02'"},
        {30 * kDegree, 0x1001, 2, 0, 4, false, true,
         "30\xC2\xB0"
         "00'"},
        {123.7 * kDegree, 0x1, 0, 3, 2, false, true, "123\xC2\xB0"},
        // The bit 0x800 is not part of the range.
        {2.5 * kDegree, 0x801, 0, 1, 0, false, false, "2.5\xC2\xB0"},
        // Unsupported kinds, sign styles and ranges.
        {1.0, 0x0, 0, 0, 0, false, false, ""},
        {1.0, 0x3, 0, 0, 0, false, false, ""},
        {1.0, 0x31, 0, 0, 0, false, false, ""},
        {1.0, 0x301, 0, 0, 0, false, false, ""},
        {1.0, 0x1101, 0, 0, 0, false, false, ""},
    };
    // The flags are printed in hex so that a failing row can be matched to the table.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatSexagesimal(c.angle, c.flags, c.parts, c.decimals, c.max_digits, c.pad, c.trim),
                  c.expected)
            << std::hex << "flags 0x" << c.flags << std::dec << ", angle " << c.angle << ", parts "
            << c.parts;
    }
}

// flags use the same bits as in formatting. NaN as the expected value means the parser must refuse
// the text.
struct ParseCase {
    const char* text;
    uint32_t flags;
    double expected;  // radians; NaN: refused
};

// The tolerance is 1e-14 of the expected size, so only rounding error in the sum of the parts is
// allowed.
void ExpectParses(const ParseCase& c) {
    const double angle = ParseSexagesimal(c.text, c.flags);
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(angle)) << c.text << " with 0x" << std::hex << c.flags << " gave " << angle;
    } else {
        EXPECT_NEAR(angle, c.expected, std::fabs(c.expected) * 1e-14)
            << c.text << " with 0x" << std::hex << c.flags;
    }
}

// Worked sum: "1 deg 30 arcmin 36 arcsec" is 1 + 30/60 + 36/3600 = 1.51 degrees. With 0x481, bare
// numbers are read as degrees, "400" is clamped to 2π, and "-5" is refused. Symbols must match
// exactly, so "12 DEG" is refused. With 0x1000F every kind is allowed, but 200° is refused.
TEST_F(Sexagesimal, ParsesThePathsOfTheFlags) {
    const double nan = std::nan("");
    const ParseCase cases[] = {
        // Field-of-view angles: bare degrees, clamped to a full circle.
        {"45", 0x481, 45 * kDegree},
        {"45 30", 0x481, 45.5 * kDegree},
        {"400", 0x481, 2 * kPi},
        {"-5", 0x481, nan},
        {"45 abc", 0x481, 45 * kDegree},
        {"45\xC2\xB0 30'", 0x481, 45.5 * kDegree},
        {"1.5 30", 0x481, nan},  // a decimal point ends the parts
        // Hours separated by the hour separator.
        {"12:30:15", 0x8A, 12 * kHour + 30 * kHour / 60 + 15 * kHour / 3600},
        {"12:30", 0x8A, 12.5 * kHour},
        {"12 30", 0x8A, 12.5 * kHour},  // the separator may be left out
        // Hours with symbols.
        {"12h 30m 15s", 0x2, 12 * kHour + 30 * kHour / 60 + 15 * kHour / 3600},
        {"12h30m15s", 0x2, 12 * kHour + 30 * kHour / 60 + 15 * kHour / 3600},
        {"15s", 0x2, 15 * kHour / 3600},
        {"30m 15s", 0x2, 30 * kHour / 60 + 15 * kHour / 3600},
        {"12h 15s", 0x2, 12 * kHour + 15 * kHour / 3600},
        {"12", 0x2, nan},
        // Degrees with symbols, every alternative read.
        {"12\xC2\xB0 30", 0x1, nan},
        {"12\xC2\xB0 30'", 0x1, 12.5 * kDegree},
        {"1 deg 30 arcmin 36 arcsec", 0x1, 1.51 * kDegree},
        {"1\xC2\xB0 30\xE2\x80\xB2", 0x1, 1.5 * kDegree},
        {"12''", 0x1, 12 * kArcSecond},
        {"12 \"", 0x1, 12 * kArcSecond},
        {"  12\xC2\xB0  ", 0x1, 12 * kDegree},
        {"12 DEG", 0x1, nan},
        // The deep-sky size filter: all kinds, refused beyond half a circle.
        {"170\xC2\xB0", 0x1000F, 170 * kDegree},
        {"200\xC2\xB0", 0x1000F, nan},
        {"2h", 0x1000F, 2 * kHour},
        // Radians.
        {"1.5 rad", 0x4, 1.5},
        {"1.5", 0x4, nan},
        {"1.5", 0x84, 1.5},
        // Signs, compass symbols, normalisation.
        {"-12 30", 0x91, -12.5 * kDegree},
        {"-0 30", 0x91, -0.5 * kDegree},
        {"+12\xC2\xB0", 0x11, 12 * kDegree},
        {"10\xC2\xB0 W", 0x21, -10 * kDegree},
        {"10\xC2\xB0  E", 0x21, 10 * kDegree},
        {"10\xC2\xB0 X", 0x21, nan},
        {"5\xC2\xB0 S", 0x61, -5 * kDegree},
        {"-90\xC2\xB0", 0x111, 270 * kDegree},
        {"270\xC2\xB0", 0x201, -90 * kDegree},
        {"100\xC2\xB0", 0x2001, 90 * kDegree},
        {"100\xC2\xB0", 0x8001, nan},
        {"-10\xC2\xB0", 0x20011, -10 * kDegree},
        {"-100\xC2\xB0", 0x20011, nan},
        {"", 0x481, nan},
        {"abc", 0x4FF, nan},
    };
    for (const ParseCase& c : cases) ExpectParses(c);
}

// The position moves to 4, the bytes of "12" plus the two-byte degree sign, and stops before the
// blank. On a refusal the caller's position is left as it was.
TEST_F(Sexagesimal, ParseAtStopsAfterTheAngle) {
    size_t position = 0;
    EXPECT_NEAR(ParseSexagesimalAt("12\xC2\xB0 rest", position, 0x1), 12 * kDegree, 1e-15);
    EXPECT_EQ(position, 4u);
    position = 2;
    EXPECT_TRUE(std::isnan(ParseSexagesimalAt("ab", position, 0x1)));
    EXPECT_EQ(position, 2u);
}

// A minute of time is 1/(24·60) = 1/1440 of a turn, so "-3 m" gives -3/1440.
TEST_F(Sexagesimal, PartsReadTheirUnitOrTheDefault) {
    size_t position = 0;
    SexagesimalPart part = ParseSexagesimalPart("-3 m", position, kPartHour | kPartMinute | kPartSignAllowed);
    EXPECT_EQ(part.unit, kPartMinute);
    EXPECT_TRUE(part.negative);
    EXPECT_DOUBLE_EQ(part.turns, -3.0 / 1440);
    EXPECT_EQ(position, 4u);

    position = 0;
    // Without kPartSignAllowed, the '-' refuses the part: the unit is 0 and the position does not
    // move.
    part = ParseSexagesimalPart("-3 m", position, kPartMinute);
    EXPECT_EQ(part.unit, 0u);
    EXPECT_EQ(position, 0u);

    // Separator mode gives back a word that is not the separator.
    position = 0;
    // The part ends after the blank, at 2. The "x" is left for the caller, and the one allowed
    // unit, hours, is taken.
    part = ParseSexagesimalPart("7 x", position, kPartHour | kPartSeparated);
    EXPECT_EQ(part.unit, kPartHour);
    EXPECT_EQ(position, 2u);

    // Two allowed units and no symbol: no default.
    position = 0;
    EXPECT_EQ(ParseSexagesimalPart("7", position, kPartHour | kPartMinute).unit, 0u);
}

TEST_F(Sexagesimal, ValidAngularSizes) {
    EXPECT_TRUE(
        IsValidSexagesimal("1\xC2\xB0"
                           "30'"));
    EXPECT_TRUE(IsValidSexagesimal("0.5 rad"));
    EXPECT_FALSE(IsValidSexagesimal("abc"));
    // 400° is refused as an angular size, although the text itself reads as a number of degrees.
    EXPECT_FALSE(IsValidSexagesimal("400\xC2\xB0"));
}

// Three decimals of arcseconds must read back within half of their last digit, 0.0005''.
TEST_F(Sexagesimal, ReadsItsOwnTexts) {
    for (double degrees : {0.0, 0.25, 12.5, 89.999, 123.456789, 359.5}) {
        const std::string text = FormatSexagesimal(degrees * kDegree, 0x1, 2, 3, 0, false, false);
        EXPECT_NEAR(ParseSexagesimal(text, 0x1), degrees * kDegree, 0.0005 * kArcSecond) << text;
    }
}

// The first format loads the unit texts from the translation that is loaded at that moment.
// "first" is the first alternative of the list.
TEST_F(Sexagesimal, UnitTextsLoadOnceFromTheFirstTranslation) {
    ASSERT_FALSE(UnitTextsLoaded);
    EXPECT_EQ(FormatSexagesimal(kDegree, 0x1, 0, 0, 0, false, false), "1\xC2\xB0");
    EXPECT_TRUE(UnitTextsLoaded);
    EXPECT_EQ(UnitText(AngleUnitText::Degree).alternatives, "\xC2\xB0|deg");
    EXPECT_EQ(UnitText(AngleUnitText::Degree).first, "\xC2\xB0");
    EXPECT_EQ(UnitText(AngleUnitText::DegSecond).alternatives, "''|\"|\xE2\x80\xB3|arcsec");
    EXPECT_EQ(UnitText(AngleUnitText::DegSecond).first, "''");
    EXPECT_EQ(UnitText(AngleUnitText::West).first, "W");
    EXPECT_EQ(FormatTimeText(90), "1.5 min");

    auto other = units_testing::FixtureUnitTranslation();
    other["T$Unit_degree"] = "Grad";
    other["TimeUnits2$"] = "Minuten|60";
    // After another translation is loaded, the degree symbol, the time set and the refusal of
    // "Grad" show that neither the texts nor the sets are read again.
    LoadFixtureTranslation(other);
    EXPECT_EQ(FormatSexagesimal(kDegree, 0x1, 0, 0, 0, false, false), "1\xC2\xB0");
    EXPECT_EQ(UnitText(AngleUnitText::Degree).alternatives, "\xC2\xB0|deg");
    EXPECT_TRUE(std::isnan(ParseSexagesimal("1 Grad", 0x1)));
    EXPECT_EQ(FormatTimeText(90), "1.5 min");
}

}  // namespace
}  // namespace foundation
