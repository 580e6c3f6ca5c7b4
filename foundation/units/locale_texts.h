#pragma once
// The texts that number and angle texts are made of: the user's number format (separators,
// signs, special words) and the translated unit symbols. Each set starts with fixed defaults
// and is replaced once, on first use: the number format from the user's locale, the unit
// symbols from the loaded translation. A default stays wherever the system supplies nothing.
//
// Tests that need a particular number format assign the texts below and set
// LocaleFormatLoaded, so that nothing is read from the machine's locale.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace foundation {

// True once LoadLocaleNumberTexts has run (or a test has set the texts).
extern bool LocaleFormatLoaded;
extern std::string DecimalSeparator;              // "."
extern std::string DigitGrouping;                 // "3;0" (read, not used)
extern std::string NanText;                       // "Nan"
extern std::array<std::string, 10> NativeDigits;  // all empty: only ASCII digits
extern std::string NegativeSign;                  // "-"
extern std::string NegativeInfinityText;          // "-Infinity"
extern std::string PositiveInfinityText;          // "Infinity"
extern std::string PositiveSign;                  // "+"
extern std::string ThousandSeparator;             // " " (a blank, not a comma)
extern std::string ExponentMarker;                // "e", never replaced

// Replaces the number format texts from the user's numeric locale, once per process (later
// calls do nothing). Reads the locale with newlocale/nl_langinfo_l and never touches the
// process locale. The locale has no NaN, infinity, sign or native-digit words: those keep
// their defaults.
void LoadLocaleNumberTexts();

// The replacement step of LoadLocaleNumberTexts with the locale's items given: `radix` and
// `thousands` as the locale writes them, `grouping` in the locale's byte form (each byte a
// group size, CHAR_MAX ending the grouping). An empty radix or grouping keeps the text's
// current value; an empty thousands separator means the locale has none, and none is read.
void ApplyLocaleNumberItems(std::string_view radix, std::string_view thousands, std::string_view grouping);

// The twelve unit symbols of angle texts, in their loading order.
enum class AngleUnitText : size_t {
    Degree,
    DegMinute,
    DegSecond,
    Hour,
    Minute,
    Second,
    Radian,
    HourSeparator,
    North,
    East,
    South,
    West,
};
inline constexpr size_t kAngleUnitTextCount = 12;

// One unit symbol: the whole translation (alternatives separated by "|"), which the parser
// accepts, and its first alternative, which the formatter writes.
struct UnitTextPair {
    std::string alternatives;
    std::string first;
};

// Empty until the first sexagesimal text is formatted or parsed (LoadAngleUnitTexts).
extern bool UnitTextsLoaded;
extern std::array<UnitTextPair, kAngleUnitTextCount> UnitTexts;

inline const UnitTextPair& UnitText(AngleUnitText which) { return UnitTexts[static_cast<size_t>(which)]; }

// Start values of everything in foundation/units: the texts above, the unit sets (built again
// on next use) and the cache budgets. Called by the program's start-up and by tests.
void SetUnitsStartValues();

}  // namespace foundation
