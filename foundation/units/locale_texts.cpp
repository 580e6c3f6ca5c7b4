#include "foundation/units/locale_texts.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>

#include "foundation/units/cache_budgets.h"
#include "foundation/units/unit_sets.h"

namespace foundation {

bool LocaleFormatLoaded = false;
std::string DecimalSeparator = ".";
std::string DigitGrouping = "3;0";
std::string NanText = "Nan";
std::array<std::string, 10> NativeDigits;
std::string NegativeSign = "-";
std::string NegativeInfinityText = "-Infinity";
std::string PositiveInfinityText = "Infinity";
std::string PositiveSign = "+";
std::string ThousandSeparator = " ";
std::string ExponentMarker = "e";

bool UnitTextsLoaded = false;
std::array<UnitTextPair, kAngleUnitTextCount> UnitTexts;

namespace {

// The locale's group sizes ("\3", "\3\2", ...) in the "3;0" form: sizes joined by ";", ending
// in ";0" when the last size repeats (the locale form repeats unless CHAR_MAX ends it).
std::string GroupingText(std::string_view grouping) {
    std::string text;
    for (char size : grouping) {
        if (static_cast<unsigned char>(size) == static_cast<unsigned char>(CHAR_MAX) || size <= 0) {
            return text;
        }
        if (!text.empty()) text += ';';
        text += std::to_string(static_cast<int>(size));
    }
    if (!text.empty()) text += ";0";
    return text;
}

void ReplaceUnlessEmpty(std::string& target, std::string_view value) {
    if (!value.empty()) target = value;
}

}  // namespace

void ApplyLocaleNumberItems(std::string_view radix, std::string_view thousands, std::string_view grouping) {
    // The order of the items as the locale supplies them; NaN, infinity, sign and native-digit
    // words have no locale item here and keep their texts.
    ReplaceUnlessEmpty(DecimalSeparator, radix);
    ReplaceUnlessEmpty(DigitGrouping, GroupingText(grouping));
    // An empty separator is the locale saying that it does not group digits (the C locale).
    // The blank default would then join numbers that the user separated: «45 30» would read
    // as 4530.
    ThousandSeparator = thousands;
}

void LoadLocaleNumberTexts() {
    if (LocaleFormatLoaded) return;
    LocaleFormatLoaded = true;
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return;
    ApplyLocaleNumberItems(nl_langinfo_l(RADIXCHAR, user), nl_langinfo_l(THOUSEP, user),
                           nl_langinfo_l(GROUPING, user));
    freelocale(user);
}

void SetUnitsStartValues() {
    LocaleFormatLoaded = false;
    DecimalSeparator = ".";
    DigitGrouping = "3;0";
    NanText = "Nan";
    NativeDigits.fill(std::string());
    NegativeSign = "-";
    NegativeInfinityText = "-Infinity";
    PositiveInfinityText = "Infinity";
    PositiveSign = "+";
    ThousandSeparator = " ";
    ExponentMarker = "e";
    UnitTextsLoaded = false;
    UnitTexts.fill(UnitTextPair{});
    ResetUnitSets();
    ResetCacheBudgets();
}

}  // namespace foundation
