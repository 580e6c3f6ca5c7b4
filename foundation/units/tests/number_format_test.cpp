// The decimal formatter, the number reader in its plain and locale forms, and the locale texts.

#include "foundation/units/number_format.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <limits>

#include "foundation/units/locale_texts.h"
#include "foundation/units/tests/units_fixture.h"

namespace foundation {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using NumberFormat = units_testing::UnitsTest;

// One row per FormatDecimal call: the fields from value to rounding are passed in this order, and
// expected and digits are compared with the text and the digit count that come back.
struct DecimalCase {
    double value;
    int32_t min_decimals, min_digits, max_digits, min_integer_digits;
    bool trim_zeros, show_plus, rounding;
    const char* expected;
    int32_t digits;  // -1: not checked
};

// FormatNumberDefault is (0, 7, 0, 0, trimmed, no plus, rounded).
const DecimalCase kDecimalCases[] = {
    {0.0, 0, 7, 0, 0, true, false, true, "0", 1},
    {1234.5678, 0, 7, 0, 0, true, false, true, "1234.568", 7},
    {0.000123456, 0, 7, 0, 0, true, false, true, "0.000123", 7},
    {12345678.9, 0, 7, 0, 0, true, false, true, "12345679", 8},
    {9.99999999, 0, 7, 0, 0, true, false, true, "10", 2},
    {-2.5, 0, 7, 0, 0, true, true, true, "-2.5", 2},
    {2.5, 0, 7, 0, 0, true, true, true, "+2.5", 2},
    {1.5, 3, 0, 0, 0, false, false, true, "1.500", 4},
    {1.5, 3, 0, 0, 0, true, false, true, "1.5", 2},
    {7.0, 0, 0, 0, 3, true, false, true, "007", 3},
    {kNaN, 0, 7, 0, 0, true, true, true, "nan", 0},
    {kInf, 0, 7, 0, 0, true, false, true, "inf", 0},
    {-kInf, 0, 7, 0, 0, true, false, true, "-inf", 0},
    {kInf, 0, 7, 0, 0, true, true, true, "+inf", 0},
    {-0.0, 0, 7, 0, 0, true, false, true, "0", 1},
    {-0.0, 0, 7, 0, 0, true, true, true, "0", 1},
    {0.0, 0, 7, 0, 0, true, true, true, "+0", 1},
    {1.99, 1, 0, 0, 0, false, false, false, "1.9", 2},
    {1.99, 1, 0, 0, 0, false, false, true, "2.0", 2},
    {123.456, 0, 7, 4, 0, true, false, true, "123.5", 4},
    {123456.0, 0, 7, 3, 0, true, false, true, "123456", 6},
    {0.5, 2, 0, 0, 0, false, false, true, "0.50", 3},
    {1e20, 0, 7, 0, 0, true, false, true, "100000000000000000000", 21},
    {0.5, 0, 400, 0, 0, true, false, true, "0.5", 2},  // more decimals than a double has
};

// Each row is checked on its own and a failure prints the row's value. The rows with 0 digits show
// that nan and the infinities report no digits, while a zero reports one.
TEST_F(NumberFormat, FormatDecimalWritesEveryCaseOfTheTable) {
    for (const DecimalCase& c : kDecimalCases) {
        // -7 is a value no row expects, so a call that leaves the count untouched fails the check
        // whenever a row's digits is 0 or more.
        int32_t digits = -7;
        const std::string text =
            FormatDecimal(c.value, c.min_decimals, c.min_digits, c.max_digits, c.min_integer_digits,
                          c.trim_zeros, c.show_plus, c.rounding, digits);
        EXPECT_EQ(text, c.expected) << c.value;
        if (c.digits >= 0) {
            EXPECT_EQ(digits, c.digits) << c.value;
        }
    }
}

// FormatNumberDefault(1234.5678) gives the same text as the second table row, which has the
// arguments this default is said to use. 2.49 with no minimum decimals and no digit count rounds
// to a whole "2".
TEST_F(NumberFormat, WrappersUseTheirFixedArguments) {
    EXPECT_EQ(FormatNumberDefault(1234.5678), "1234.568");
    EXPECT_EQ(FormatNumber(1.25, 3, 0, 0, 0, false, true), "+1.250");
    EXPECT_EQ(FormatDecimal(2.49, 0, 0, 0, 0, true, false, true), "2");
}

// After UseNumberFormat(",", "."), 2.5 still comes out with "." and 1234567.5 comes out with no
// group separator, rounded to seven digits: "1234568".
TEST_F(NumberFormat, NeverWritesTheLocaleDecimalSeparator) {
    UseNumberFormat(",", ".");
    EXPECT_EQ(FormatNumberDefault(2.5), "2.5");
    EXPECT_EQ(FormatNumberDefault(1234567.5), "1234568");
}

// Each value either rounds up into one more digit or lies near the ends of the double range
// (5e-324 is the smallest subnormal). Each character of the output must be a digit or '.', so no
// exponent, sign or other character may appear.
TEST_F(NumberFormat, EveryCharacterIsADigitForValuesNearAPowerOfTen) {
    for (double v : {9.9999999999999, 99.99999999, 0.099999999999, 999999.99999, 1e-300, 5e-324, 1.7e308}) {
        for (char c : FormatNumberDefault(v)) EXPECT_TRUE((c >= '0' && c <= '9') || c == '.') << v;
    }
}

// A 5-byte span gets the first four characters of "1234.568" and its terminator, and the call
// returns 4, the count without the terminator. buffer[5] keeps its '#', so nothing is written past
// the span. An empty span gets nothing and returns 0.
TEST_F(NumberFormat, IntoVariantNeverWritesPastTheBuffer) {
    std::array<char, 8> buffer;
    buffer.fill('#');
    EXPECT_EQ(FormatNumberDefaultInto(std::span(buffer).first(5), 1234.5678), 4u);
    EXPECT_STREQ(buffer.data(), "1234");
    EXPECT_EQ(buffer[5], '#');
    EXPECT_EQ(FormatNumberDefaultInto(buffer, 2.5), 3u);
    EXPECT_STREQ(buffer.data(), "2.5");
    EXPECT_EQ(FormatNumberDefaultInto(std::span<char>(), 2.5), 0u);
}

// words allows the NaN and infinity words, read is the expected result, end is the byte position
// just after the number, and negative is the sign that is reported.
struct ReadCase {
    const char* text;
    bool words;
    bool read;
    double value;
    size_t end;
    bool negative;
};

// Reading always starts at position 0. A refused text must leave end at 0. NaN is checked with
// isnan because NaN never compares equal to itself.
void ExpectReads(const ReadCase& c) {
    LeadingNumber number;
    ASSERT_EQ(ParseLeadingNumber(c.text, 0, c.words, number), c.read) << c.text;
    if (!c.read) {
        EXPECT_EQ(number.end, 0u) << c.text;
        return;
    }
    if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(number.value)) << c.text;
    } else {
        EXPECT_EQ(number.value, c.value) << c.text;
    }
    EXPECT_EQ(number.end, c.end) << c.text;
    EXPECT_EQ(number.negative, c.negative) << c.text;
}

// With "," as the thousands separator, "12,5" reads as 125 over all four bytes. "12e" ends at 2,
// so an exponent marker with no digits after it is not taken. Leading blanks are skipped: in "
// -7.25 km" the number ends at 7. "inf" is read only when words is true, and "infinite" is
// refused.
TEST_F(NumberFormat, ReadsThePlainFormAndTheCommaAsThousandsSeparator) {
    UseNumberFormat(".", ",");
    const ReadCase cases[] = {
        {"12e", false, true, 12, 2, false},
        {"1.5e3", false, true, 1500, 5, false},
        {"1.5E-2x", false, true, 0.015, 6, false},
        {"12,5", false, true, 125, 4, false},
        {"  -7.25 km", false, true, -7.25, 7, true},
        {".5", false, true, 0.5, 2, false},
        {"abc", false, false, 0, 0, false},
        {"", true, false, 0, 0, false},
        {"-", true, false, 0, 0, false},
        {"inf", false, false, 0, 0, false},
        {"inf", true, true, kInf, 3, false},
        {"+INF", true, true, kInf, 4, false},
        {"-inf s", true, true, -kInf, 4, true},
        {"nan", true, true, kNaN, 3, false},
        {"infinite", true, false, 0, 0, false},
    };
    for (const ReadCase& c : cases) ExpectReads(c);
}

// "1.234,5e2" uses "." for groups and "," as the decimal separator, so 1234.5 times 10^2 gives
// 123450 and reading ends at byte 9.
TEST_F(NumberFormat, ReadsTheDecimalCommaForm) {
    UseNumberFormat(",", ".", "");
    const ReadCase cases[] = {
        {"12,5", false, true, 12.5, 4, false},
        {"-12,5", false, true, -12.5, 5, true},
        {"1.234,5e2", false, true, 123450, 9, false},
        {"12.5", false, true, 12.5, 4, false},  // the plain form reads as far
    };
    for (const ReadCase& c : cases) ExpectReads(c);
}

// No format is set here, so the words are the start texts "Nan", "Infinity" and "-Infinity".
// "Infinityx" is refused because a letter follows the word. "-Infinity" without words is refused.
TEST_F(NumberFormat, ReadsTheLocaleWordsOnlyBeforeTheEndOrABlank) {
    const ReadCase cases[] = {
        {"Nan", true, true, kNaN, 3, false},       {"Infinity", true, true, kInf, 8, false},
        {"-Infinity", true, true, -kInf, 9, true}, {"Infinity km", true, true, kInf, 8, false},
        {"Infinityx", true, false, 0, 0, false},   {"-Infinity", false, false, 0, 0, false},
    };
    for (const ReadCase& c : cases) ExpectReads(c);
}

TEST_F(NumberFormat, ReadsNativeDigits) {
    // Arabic-Indic digits, two bytes each.
    const char* arabic[] = {"\xD9\xA0", "\xD9\xA1", "\xD9\xA2", "\xD9\xA3", "\xD9\xA4",
                            "\xD9\xA5", "\xD9\xA6", "\xD9\xA7", "\xD9\xA8", "\xD9\xA9"};
    // end is 6 because each of the two native digits takes two bytes, followed by '.' and one
    // ASCII digit.
    for (int d = 0; d < 10; ++d) NativeDigits[d] = arabic[d];
    ExpectReads({"\xD9\xA4\xD9\xA2.5", false, true, 42.5, 6, false});
}

// Text with no number gives NaN. Trailing text is ignored. An exponent that is too large gives
// ±inf, and one that is too small gives 0.
TEST_F(NumberFormat, ParseDoubleTextIgnoresTheRestAndFollowsTheStandardConversion) {
    EXPECT_TRUE(std::isnan(ParseDoubleText("abc")));
    EXPECT_TRUE(std::isnan(ParseDoubleText("nan")));
    EXPECT_EQ(ParseDoubleText("3.5 km"), 3.5);
    EXPECT_EQ(ParseDoubleText("1e999"), kInf);
    EXPECT_EQ(ParseDoubleText("-1e999"), -kInf);
    EXPECT_EQ(ParseDoubleText("1e-999"), 0.0);
}

// 1e6 and 1e6 + 0.5 differ by 5e-7 of their size, which is within 1e-6. 1e-6 and 2e-6 differ by
// only 1e-6 in absolute terms, but that is half their size, so they are not equal. NaN equals
// nothing.
TEST_F(NumberFormat, NearlyEqualIsRelative) {
    EXPECT_TRUE(NearlyEqual(0, 0, 1e-6));
    EXPECT_TRUE(NearlyEqual(1e6, 1e6 + 0.5, 1e-6));
    EXPECT_FALSE(NearlyEqual(1e-6, 2e-6, 1e-6));
    EXPECT_FALSE(NearlyEqual(kNaN, 1, 1e-6));
}

// -1 taken as an unsigned 32-bit value is 2^32 - 1 = 4294967295. Hex is lower case with no leading
// zeros. Doubles get six decimals.
TEST_F(NumberFormat, IntegerAndDoubleTexts) {
    EXPECT_EQ(UIntToString(-1), "4294967295");
    EXPECT_EQ(HexToString(-1), "ffffffff");
    EXPECT_EQ(HexToString(255), "ff");
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(DoubleToString(1.5), "1.500000");
}

// --- the locale texts ---

class LocaleTexts : public ::testing::Test {
  protected:
    // Resetting before and after each test keeps locale changes from passing into the next test.
    void SetUp() override { SetUnitsStartValues(); }
    void TearDown() override { SetUnitsStartValues(); }
};

TEST_F(LocaleTexts, StartValues) {
    EXPECT_FALSE(LocaleFormatLoaded);
    EXPECT_EQ(DecimalSeparator, ".");
    EXPECT_EQ(DigitGrouping, "3;0");
    EXPECT_EQ(NanText, "Nan");
    for (const std::string& digit : NativeDigits) EXPECT_EQ(digit, "");
    EXPECT_EQ(NegativeSign, "-");
    EXPECT_EQ(NegativeInfinityText, "-Infinity");
    EXPECT_EQ(PositiveInfinityText, "Infinity");
    EXPECT_EQ(PositiveSign, "+");
    EXPECT_EQ(ThousandSeparator, " ");
    EXPECT_EQ(ExponentMarker, "e");
    EXPECT_FALSE(UnitTextsLoaded);
    for (const UnitTextPair& pair : UnitTexts) {
        EXPECT_EQ(pair.alternatives, "");
        EXPECT_EQ(pair.first, "");
    }
}

// The grouping bytes become sizes joined by ";". "\3\2" ends at its terminator and gets a trailing
// ";0", while the byte 0x7F ends the list with no ";0". Empty decimal and grouping items keep the
// previous values, but an empty thousands separator is stored as empty.
TEST_F(LocaleTexts, LocaleItemsReplaceTheDefaultsAndEmptyItemsKeepThem) {
    ApplyLocaleNumberItems(",", ".", "\3\2");
    EXPECT_EQ(DecimalSeparator, ",");
    EXPECT_EQ(ThousandSeparator, ".");
    EXPECT_EQ(DigitGrouping, "3;2;0");
    ApplyLocaleNumberItems("", "", "");
    EXPECT_EQ(DecimalSeparator, ",");
    EXPECT_EQ(DigitGrouping, "3;2;0");
    EXPECT_EQ(ThousandSeparator, "");  // the locale groups no digits
    ApplyLocaleNumberItems(".", ",", "\3\x7F");
    EXPECT_EQ(DigitGrouping, "3");
}

TEST_F(LocaleTexts, LoadsOnceFromTheUserLocaleWithoutChangingTheProcessLocale) {
    // The process LC_NUMERIC is saved so that it can be compared after the load.
    const std::string process_locale = setlocale(LC_NUMERIC, nullptr);
    const char* previous = getenv("LC_ALL");
    const std::string saved = previous ? previous : "";
    // LC_ALL=C makes the user locale the C locale, whatever the machine is set to.
    setenv("LC_ALL", "C", 1);
    LoadLocaleNumberTexts();
    EXPECT_TRUE(LocaleFormatLoaded);
    // The C locale has no grouping: the default stays; and no thousands separator, so that
    // numbers separated by a blank stay apart.
    EXPECT_EQ(DecimalSeparator, ".");
    EXPECT_EQ(DigitGrouping, "3;0");
    EXPECT_EQ(ThousandSeparator, "");
    LeadingNumber number;
    ASSERT_TRUE(ParseLeadingNumber("45 30", 0, false, number));
    EXPECT_EQ(number.value, 45);
    EXPECT_EQ(NanText, "Nan");
    EXPECT_EQ(PositiveInfinityText, "Infinity");
    // This marker shows whether a second load writes anything.
    DecimalSeparator = ",";
    LoadLocaleNumberTexts();  // once per process
    EXPECT_EQ(DecimalSeparator, ",");
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), process_locale);
    // LC_ALL is put back as it was found, or removed if it was not set.
    if (previous) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
}  // namespace foundation
